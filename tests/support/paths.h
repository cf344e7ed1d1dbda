#pragma once

#include <filesystem>
#include <string>

// The program passes names around as UTF-8; the standard library's narrow names are the ANSI
// code page on Windows, so tests go through these to reach a file whatever its name.
inline std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

inline bool Exists(const std::string& name) {
    std::error_code ignored;
    return std::filesystem::exists(PathOf(name), ignored);
}
