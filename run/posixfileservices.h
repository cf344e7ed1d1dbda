#pragma once

#include "run/fileservices.h"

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
    FileHandle CreateNew(const std::string& name) override;
    std::int64_t Seek(FileHandle file, std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Read(FileHandle file, void* buffer, std::int64_t count) override;
    std::int64_t ReadAt(FileHandle file, std::int64_t offset, void* buffer,
                        std::int64_t count) override;
    std::int64_t Write(FileHandle file, const void* buffer, std::int64_t count) override;
    void StartFlush(FileHandle file) override;
    bool Flush(FileHandle file) override;
    bool Close(FileHandle file) override;
    bool FileExists(const std::string& name) override;
    bool DeleteFile(const std::string& name) override;
    bool NameTaken(const std::string& name) override;
    bool RenameNoReplace(const std::string& from, const std::string& to) override;
    bool FlushFolderOf(const std::string& name) override;
    bool SameFile(const std::string& a, const std::string& b) override;
    std::string LastFailure() const override;

private:
    // Keeps errno of a call that failed; `succeeded` of an open forgets the last failure.
    FileHandle Opened(FileHandle file);
    bool Succeeded(bool done);
    // Reads until `count` bytes or the end: from the file's position when `offset` is
    // negative, else from `offset`, leaving the position alone.
    std::int64_t ReadFully(FileHandle file, void* buffer, std::int64_t count, std::int64_t offset);

    int lastError_ = 0;
};
