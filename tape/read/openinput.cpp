#include "tape/read/openinput.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

std::int64_t FileSize(FileServices& files, FileHandle file) {
    return files.Seek(file, 0, SeekOrigin::End);
}

namespace {

// Why a name that is not a regular file cannot be read: each kind has its own remedy.
std::string NotAFile(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status =
        fs::status(fs::path(std::u8string(name.begin(), name.end())), error);
    switch (status.type()) {
    case fs::file_type::not_found:
        return "no such file";
    case fs::file_type::directory:
        return "a folder, not a file";
    case fs::file_type::fifo:
        return "a FIFO (named pipe), not a file";
    case fs::file_type::block:
    case fs::file_type::character:
        return "a device, not a file";
    default:
        break;
    }
    return error ? "cannot be looked at: " + error.message() : "not a regular file";
}

} // namespace

FileHandle OpenInput(FileServices& files, const std::string& name, std::string& message) {
    message.clear();
    if (!files.FileExists(name)) {
        message = NotAFile(name);
        return InvalidFile;
    }
    errno = 0;
    const FileHandle file = files.OpenReadShared(name);
    if (file == InvalidFile) {
        message = "cannot be opened for reading";
        if (errno != 0) {
            message += std::string(": ") + std::strerror(errno);
        }
    }
    return file;
}
