/*
 * Opens an input only when the name exists as a file, and otherwise says why: the kind of thing
 * the name names, or the reason errno gives once the open has failed.
 */
#include "tape/read/openinput.h"

#include "run/filekind.h"

#include <cerrno>
#include <cstring>

std::int64_t FileSize(FileServices& files, FileHandle file) {
    return files.Seek(file, 0, SeekOrigin::End);
}

namespace {

// Why a name that is not a regular file cannot be read: each kind has its own remedy.
std::string NotAFile(const std::string& name) {
    std::error_code error;
    const FileKind kind = KindOf(name, error);
    switch (kind) {
    case FileKind::Nothing:
        return "no such file";
    case FileKind::Other:
        // An Other kind with a lookup error gives that error's message; with none, the kind's own
        // text stands alone.
        return error ? "cannot be looked at: " + error.message() : FileKindText(kind);
    default:
        break;
    }
    return std::string(FileKindText(kind)) + ", not a file";
}

} // namespace

FileHandle OpenInput(FileServices& files, const std::string& name, std::string& message) {
    message.clear();
    if (!files.FileExists(name)) {
        message = NotAFile(name);
        return InvalidFile;
    }
    // errno is cleared first so that a value left by an earlier call is not reported as this
    // open's reason.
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
