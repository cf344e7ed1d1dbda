#pragma once

#include <cstdint>
#include <string>

using FileHandle = int;
inline constexpr FileHandle InvalidFile = -1;

enum class SeekOrigin { Start, End };

// The file operations a run uses. Failures are results, never exceptions: an open gives
// InvalidFile, a seek, read or write -1.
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

    // The new position from the start of the file.
    virtual std::int64_t Seek(FileHandle file, std::int64_t offset, SeekOrigin origin) = 0;
    // Up to `count` bytes; fewer only at the end of the file.
    virtual std::int64_t Read(FileHandle file, void* buffer, std::int64_t count) = 0;
    // The bytes written; fewer than `count` when the disk or a size limit stopped it.
    virtual std::int64_t Write(FileHandle file, const void* buffer, std::int64_t count) = 0;
    // False when the file system reports, only now, that earlier writes did not reach it.
    virtual bool Close(FileHandle file) = 0;

    // Whether the name names a regular file (through symbolic links): folders, FIFOs and
    // devices do not count, a run could never finish on /dev/zero.
    virtual bool FileExists(const std::string& name) = 0;
    virtual bool DeleteFile(const std::string& name) = 0;
    // Whether two names refer to one file (same device and inode), whatever the spelling.
    virtual bool SameFile(const std::string& a, const std::string& b) = 0;
};

// The real thing, on POSIX. Sharing is mapped onto flock: shared reading takes a shared lock,
// no sharing an exclusive one, never waiting; a lock that cannot be had fails the open.
class PosixFileServices : public FileServices {
public:
    // A write past the process's file size limit then fails like a full disk instead of
    // ending the program.
    PosixFileServices();

    FileHandle OpenReadShared(const std::string& name) override;
    FileHandle OpenReadWriteExclusive(const std::string& name) override;
    FileHandle Create(const std::string& name) override;
    std::int64_t Seek(FileHandle file, std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Read(FileHandle file, void* buffer, std::int64_t count) override;
    std::int64_t Write(FileHandle file, const void* buffer, std::int64_t count) override;
    bool Close(FileHandle file) override;
    bool FileExists(const std::string& name) override;
    bool DeleteFile(const std::string& name) override;
    bool SameFile(const std::string& a, const std::string& b) override;
};
