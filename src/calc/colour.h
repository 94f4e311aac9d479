/*
 * An RGB colour as three integer channels, with named constants for black, white, two greys and
 * the pure primaries.
 */
#pragma once

// Red, green, blue, 0 to 255 each.
struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
    // Defaulted equality treats two colours as equal only when all three channels match.
    friend bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kGrey{128, 128, 128};
inline constexpr Colour kLightGrey{192, 192, 192};
inline constexpr Colour kRed{255, 0, 0};
inline constexpr Colour kGreen{0, 255, 0};
inline constexpr Colour kBlue{0, 0, 255};
