#pragma once

#include <cstdint>
#include <string>

// A descriptor on POSIX, a HANDLE on Windows: both fit, and both platforms mark a failed open
// with -1.
using FileHandle = std::intptr_t;
inline constexpr FileHandle InvalidFile = -1;

enum class SeekOrigin { Start, End };

// The file operations a run uses. Names are UTF-8, whatever the platform. Failures are results,
// never exceptions: an open gives InvalidFile, a seek, read or write -1.
class FileServices {
public:
    virtual ~FileServices() = default;

    // An existing file, for reading; others may go on reading and writing it.
    virtual FileHandle OpenReadShared(const std::string& name) = 0;
    // An existing file, for reading and writing; no one else may open it meanwhile.
    virtual FileHandle OpenReadWriteExclusive(const std::string& name) = 0;
    // A new, empty regular file of that name, replacing any; for reading and writing, unshared.
    // A FIFO or a device of that name is refused: a write to it could block the window.
    virtual FileHandle Create(const std::string& name) = 0;
    // A new, empty regular file that replaces nothing: fails when anything of that name is
    // there, a dangling link included. For reading and writing, unshared.
    virtual FileHandle CreateNew(const std::string& name) = 0;

    // The new position from the start of the file.
    virtual std::int64_t Seek(FileHandle file, std::int64_t offset, SeekOrigin origin) = 0;
    // Up to `count` bytes; fewer only at the end of the file.
    virtual std::int64_t Read(FileHandle file, void* buffer, std::int64_t count) = 0;
    // Up to `count` bytes from `offset`, as Seek then Read; the position afterwards is not
    // said. One call where the system has one: a scan that reads a little of every frame
    // halves its calls.
    virtual std::int64_t ReadAt(FileHandle file, std::int64_t offset, void* buffer,
                                std::int64_t count) {
        return Seek(file, offset, SeekOrigin::Start) == offset ? Read(file, buffer, count) : -1;
    }
    // The bytes written; fewer than `count` when the disk or a size limit stopped it.
    virtual std::int64_t Write(FileHandle file, const void* buffer, std::int64_t count) = 0;
    // Starts writing to the disk what has been written to the file so far, without waiting for
    // it, so that the disk works while the run goes on and the final Flush has little left.
    virtual void StartFlush(FileHandle file) = 0;
    // Returns once everything written to the file is on the disk; false if it could not be.
    virtual bool Flush(FileHandle file) = 0;
    // False when the file system reports, only now, that earlier writes did not reach it.
    virtual bool Close(FileHandle file) = 0;

    // Whether the name names a regular file (through symbolic links): folders, FIFOs and
    // devices do not count, a run could never finish on /dev/zero.
    virtual bool FileExists(const std::string& name) = 0;
    virtual bool DeleteFile(const std::string& name) = 0;
    // Whether anything at all has that name: a file, a folder, a FIFO, a device, a link,
    // even a dangling one. A missing folder on the way is a free name.
    virtual bool NameTaken(const std::string& name) = 0;
    // Gives a closed file its new name in the same folder, replacing nothing: fails when
    // anything has the name `to` already.
    virtual bool RenameNoReplace(const std::string& from, const std::string& to) = 0;
    // Makes the names in the folder holding `name` lasting, where the system needs that
    // apart from the files' data (POSIX); nothing to do and true where it does not (Windows).
    virtual bool FlushFolderOf(const std::string& name) = 0;
    // Whether two names refer to one file (the same file on the same volume), whatever the
    // spelling or link.
    virtual bool SameFile(const std::string& a, const std::string& b) = 0;

    // The system's own words for why the latest open, create, seek, read, write, flush, close
    // or rename failed ("Read-only file system", "No space left on device"), for the message
    // that names the file; empty when the system gave none. An open that succeeds forgets it.
    virtual std::string LastFailure() const { return {}; }
};
