#include "run/filekind.h"

#include <filesystem>

std::string NotAFileKind(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    // UTF-8 whatever the platform: the narrow names are the ANSI code page on Windows.
    const fs::file_status status =
        fs::status(fs::path(std::u8string(name.begin(), name.end())), error);
    switch (status.type()) {
    case fs::file_type::not_found:
        return "nothing";
    case fs::file_type::directory:
        return "a folder";
    case fs::file_type::fifo:
        return "a FIFO (named pipe)";
    case fs::file_type::block:
    case fs::file_type::character:
        return "a device";
    default:
        break;
    }
    return "not a regular file";
}
