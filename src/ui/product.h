#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kProductName = "隧道钻爆法施工计算";
inline constexpr std::string_view kVersion = "V1.0.2";

// A calculator window's title: what it calculates, then the program and its version.
inline std::string WindowTitle(std::string_view calculator) {
    return std::string(calculator) + " — " + std::string(kProductName) + " " + std::string(kVersion);
}

// The addresses behind the start window's two link buttons; the contact link is also the one in the code
// image and the about text. The system's handler for links opens them.
inline constexpr std::string_view kFeedbackLink = "https://tunnelcalc.example.com/feedback";
inline constexpr std::string_view kContactLink = "https://tunnelcalc.example.com/contact";
