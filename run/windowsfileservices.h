#pragma once

#include "run/fileservices.h"

// The real thing, on Windows. Sharing is the system's own: shared reading lets others read
// and write, no sharing lets no one else open the file at all; neither lets anyone erase a
// file the run holds open. Names go to the system as UTF-16, so any name works.
class WindowsFileServices : public FileServices {
public:
    FileHandle OpenReadShared(const std::string& name) override;
    FileHandle OpenReadWriteExclusive(const std::string& name) override;
    FileHandle Create(const std::string& name) override;
    FileHandle CreateNew(const std::string& name) override;
    std::int64_t Seek(FileHandle file, std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Read(FileHandle file, void* buffer, std::int64_t count) override;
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
    // Keeps GetLastError() of a call that failed; an open that succeeds forgets the last one.
    FileHandle Opened(FileHandle file);
    bool Succeeded(bool done);

    unsigned long lastError_ = 0; // a DWORD
};
