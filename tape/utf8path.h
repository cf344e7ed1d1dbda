#pragma once

#include <filesystem>
#include <string>

// The program's names are UTF-8; the standard library's narrow names are the ANSI code page
// on Windows, so every name reaches std::filesystem through these, whatever its script.
inline std::filesystem::path PathOf(const std::string& utf8) {
    std::filesystem::path path(std::u8string(utf8.begin(), utf8.end()));
    // In the system's own spelling, as the file services hand names to it.
    path.make_preferred();
    return path;
}

inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The system's reason for a failure, as the user reads it after the file's name.
inline std::string ReasonOf(std::errc error) {
    return std::make_error_code(error).message();
}
