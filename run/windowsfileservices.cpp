#include "run/windowsfileservices.h"

#include "run/widenames.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>

// windows.h renames DeleteFile to its ANSI or wide function; here it is our own method.
#undef DeleteFile

namespace {

// One ReadFile or WriteFile moves at most a DWORD's worth; a frame window is far below that.
constexpr std::int64_t MaxChunk = std::int64_t{1} << 30;

// The name as the system's own file functions take it: '/' and '\\' both separate folders on
// Windows, and in the system's own spelling a name that begins with a separator is one from
// the drive's root on every implementation of the API (wine reads a leading '/' otherwise).
std::wstring SystemName(const std::string& name) {
    std::wstring wide = WideName(name);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}

// The C library's number for a failed call's system error, so that callers that keep errno
// (the tape operations' outcomes) know a missing folder or a full disk on Windows too.
int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return EIO;
    }
}

HANDLE ToHandle(FileHandle file) {
    return reinterpret_cast<HANDLE>(file);
}

// Opens for `access` with `sharing`, and keeps only a file on a disk: a console, NUL, a serial
// port or a pipe could block the window on a read or write, or never come to an end.
FileHandle OpenDiskFile(const std::string& name, DWORD access, DWORD sharing, DWORD disposition) {
    const std::wstring wide = SystemName(name);
    if (wide.empty()) {
        return InvalidFile;
    }
    const HANDLE file = ::CreateFileW(wide.c_str(), access, sharing, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return InvalidFile;
    }
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        ::SetLastError(0); // refused here, with no reason of the system's
        return InvalidFile;
    }
    return reinterpret_cast<FileHandle>(file);
}

// What the system knows of the file a name leads to, without reading or locking it: an open
// for no access conflicts with no one's sharing.
bool FileInformation(const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
    const std::wstring wide = SystemName(name);
    if (wide.empty()) {
        return false;
    }
    const HANDLE file =
        ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = ::GetFileType(file) == FILE_TYPE_DISK &&
                       ::GetFileInformationByHandle(file, &info) != 0 &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    ::CloseHandle(file);
    return known;
}

} // namespace

FileHandle WindowsFileServices::Opened(FileHandle file) {
    lastError_ = file == InvalidFile ? ::GetLastError() : 0;
    if (lastError_ != 0) {
        errno = ErrnoOf(lastError_);
    }
    return file;
}

bool WindowsFileServices::Succeeded(bool done) {
    if (!done) {
        lastError_ = ::GetLastError();
        if (lastError_ != 0) {
            errno = ErrnoOf(lastError_);
        }
    }
    return done;
}

std::string WindowsFileServices::LastFailure() const {
    if (lastError_ == 0) {
        return {};
    }
    // In the system's language, as Explorer says it ("The process cannot access the file
    // because it is being used by another process"), without its full stop and line end.
    wchar_t text[512];
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, lastError_, 0, text, 512, nullptr);
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' ||
                          text[length - 1] == L'.' || text[length - 1] == L' ')) {
        --length;
    }
    if (length == 0) {
        return "system error " + std::to_string(lastError_);
    }
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                            nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), bytes, nullptr,
                          nullptr);
    return utf8;
}

FileHandle WindowsFileServices::OpenReadShared(const std::string& name) {
    return Opened(
        OpenDiskFile(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
}

FileHandle WindowsFileServices::OpenReadWriteExclusive(const std::string& name) {
    return Opened(OpenDiskFile(name, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING));
}

FileHandle WindowsFileServices::Create(const std::string& name) {
    // A file someone else holds open fails here before it is emptied.
    return Opened(OpenDiskFile(name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS));
}

FileHandle WindowsFileServices::CreateNew(const std::string& name) {
    return Opened(OpenDiskFile(name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW));
}

std::int64_t WindowsFileServices::Seek(FileHandle file, std::int64_t offset, SeekOrigin origin) {
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    const DWORD method = origin == SeekOrigin::Start ? FILE_BEGIN : FILE_END;
    if (!Succeeded(::SetFilePointerEx(ToHandle(file), distance, &position, method) != 0)) {
        return -1;
    }
    return position.QuadPart;
}

std::int64_t WindowsFileServices::Read(FileHandle file, void* buffer, std::int64_t count) {
    auto* bytes = static_cast<char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        DWORD n = 0;
        const auto chunk = static_cast<DWORD>(std::min(count - done, MaxChunk));
        if (!Succeeded(::ReadFile(ToHandle(file), bytes + done, chunk, &n, nullptr) != 0)) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    return done;
}

std::int64_t WindowsFileServices::Write(FileHandle file, const void* buffer, std::int64_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        DWORD n = 0;
        const auto chunk = static_cast<DWORD>(std::min(count - done, MaxChunk));
        const BOOL written = ::WriteFile(ToHandle(file), bytes + done, chunk, &n, nullptr);
        done += n;
        if (written == 0 || n == 0) {
            lastError_ = written == 0 ? ::GetLastError() : ERROR_DISK_FULL;
            return done == 0 && written == 0 ? -1 : done;
        }
    }
    return done;
}

void WindowsFileServices::StartFlush(FileHandle) {
    // The system writes back on its own; it has no call that only starts it.
}

bool WindowsFileServices::Flush(FileHandle file) {
    return Succeeded(::FlushFileBuffers(ToHandle(file)) != 0);
}

bool WindowsFileServices::Close(FileHandle file) {
    return file == InvalidFile || Succeeded(::CloseHandle(ToHandle(file)) != 0);
}

bool WindowsFileServices::FileExists(const std::string& name) {
    BY_HANDLE_FILE_INFORMATION info{};
    return FileInformation(name, info);
}

bool WindowsFileServices::DeleteFile(const std::string& name) {
    const std::wstring wide = SystemName(name);
    return !wide.empty() && ::DeleteFileW(wide.c_str()) != 0;
}

bool WindowsFileServices::NameTaken(const std::string& name) {
    const std::wstring wide = SystemName(name);
    if (wide.empty()) {
        return true;
    }
    if (::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    const DWORD error = ::GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

bool WindowsFileServices::RenameNoReplace(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the system refuses a name in use; write-through
    // returns only once the new name is on the disk.
    const std::wstring wideFrom = SystemName(from);
    const std::wstring wideTo = SystemName(to);
    return !wideFrom.empty() && !wideTo.empty() &&
           Succeeded(::MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_WRITE_THROUGH) != 0);
}

bool WindowsFileServices::FlushFolderOf(const std::string&) {
    return true; // the write-through move has done it
}

bool WindowsFileServices::SameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION infoA{};
    BY_HANDLE_FILE_INFORMATION infoB{};
    return FileInformation(a, infoA) && FileInformation(b, infoB) &&
           infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
           infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
           infoA.nFileIndexLow == infoB.nFileIndexLow;
}
