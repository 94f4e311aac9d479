#pragma once

#include <string_view>

inline constexpr std::string_view kProductName = "隧道钻爆法施工计算";
inline constexpr std::string_view kVersion = "V1.0.2";

// The addresses behind the start window's two link buttons; the contact link is also the one in the code
// image and the about text. The system's handler for links opens them.
inline constexpr std::string_view kFeedbackLink = "https://tunnelcalc.example.com/feedback";
inline constexpr std::string_view kContactLink = "https://tunnelcalc.example.com/contact";
