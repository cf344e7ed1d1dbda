/*
 * Classifies a name by asking std::filesystem for its status, following links, and turns that kind
 * into the wording used in messages.
 */
#include "run/filekind.h"

#include <filesystem>

FileKind KindOf(const std::string& name, std::error_code& error) {
    namespace fs = std::filesystem;
    error.clear();
    // UTF-8 whatever the platform: the narrow names are the ANSI code page on Windows.
    const fs::file_status status =
        fs::status(fs::path(std::u8string(name.begin(), name.end())), error);
    // A regular file, a link to one, and any other type the switch does not name all fall through
    // to Other.
    switch (status.type()) {
    case fs::file_type::not_found:
        return FileKind::Nothing;
    case fs::file_type::directory:
        return FileKind::Folder;
    case fs::file_type::fifo:
        return FileKind::Fifo;
    case fs::file_type::block:
    case fs::file_type::character:
        return FileKind::Device;
    default:
        break;
    }
    return FileKind::Other;
}

const char* FileKindText(FileKind kind) {
    switch (kind) {
    case FileKind::Nothing:
        return "nothing";
    case FileKind::Folder:
        return "a folder";
    case FileKind::Fifo:
        return "a FIFO (named pipe)";
    case FileKind::Device:
        return "a device";
    case FileKind::Other:
        break;
    }
    return "not a regular file";
}

std::string NotAFileKind(const std::string& name) {
    std::error_code error;
    // The error code is dropped here, so only the kind's wording reaches the caller.
    return FileKindText(KindOf(name, error));
}
