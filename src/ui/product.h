#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kProductName = "隧道钻爆法施工计算";
inline constexpr std::string_view kVersion = "V1.0.2";

// A calculator window's title: what it calculates, then the program and its version.
inline std::string WindowTitle(std::string_view calculator) {
    return std::string(calculator) + " — " + std::string(kProductName) + " " + std::string(kVersion);
}

// What the start window's code image holds: the program and its version, for a report of a problem. There
// is no web address to give; feedback goes as the about window says.
inline std::string CodeText() {
    return std::string(kProductName) + " " + std::string(kVersion);
}
