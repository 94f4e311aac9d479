#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The permissible peak particle velocities of the blasting safety standard (GB 6722): twelve classes of
// protected structure in the order of the vibration window's class list, each with three frequency bands.
namespace VibrationStandard {

enum class Band { Low, Middle, High }; // f <= 10 Hz, 10 Hz < f <= 50 Hz, f > 50 Hz

inline constexpr std::size_t kClassCount = 12;
inline constexpr std::size_t kBandCount = 3;
inline constexpr std::array<std::string_view, kBandCount> kBandNames = {"f ≤ 10 Hz", "10 Hz < f ≤ 50 Hz",
                                                                        "f > 50 Hz"};

// Each range as the standard prints it, in cm/s.
inline constexpr std::array<std::array<std::string_view, kBandCount>, kClassCount> kRanges = {{
    {"0.15～0.45", "0.45～0.9", "0.9～1.5"},
    {"1.5～2.0", "2.0～2.5", "2.5～3.0"},
    {"2.5～3.5", "3.5～4.5", "4.2～5.0"},
    {"0.1～0.2", "0.2～0.3", "0.3～0.5"},
    {"0.5～0.6", "0.6～0.7", "0.7～0.9"},
    {"7～8", "8～10", "10～15"},
    {"10～12", "12～15", "15～20"},
    {"15～18", "18～25", "20～30"},
    {"5～9", "8～12", "10～15"},
    {"1.5～2.0", "2.0～2.5", "2.5～3.0"},
    {"3.0～4.0", "4.0～5.0", "5.0～7.0"},
    {"7.0～8.0", "8.0～10.0", "10.0～12"},
}};

// What the standard asks to weigh when choosing V within a class's range (the notes to its table), in the
// standard's words; the heritage class's value needs expert agreement.
std::string_view ChoosingNote(std::size_t classIndex);

// V of a class in a band: the upper end of its range, as the vibration check takes it for the middle band.
double Permissible(std::size_t classIndex, Band band);
// The lower end of the range.
double LowestPermissible(std::size_t classIndex, Band band);

} // namespace VibrationStandard
