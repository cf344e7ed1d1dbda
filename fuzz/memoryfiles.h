/*
 * Declares the in-memory FileServices used by the fuzzers. The public `files` map is the whole
 * file system, which a test fills before a run and inspects after it, while the private handle
 * table tracks what is open. Folder and flush calls succeed without work, and every stored name
 * counts as a regular file, so FileExists, NameTaken and SameFile reduce to map lookups.
 */
#pragma once

#include "run/fileservices.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Files held in memory, so that a fuzzer can do thousands of runs a second: named byte
// arrays, each open handle with its own position.
class MemoryFiles : public FileServices {
public:
    std::map<std::string, std::vector<std::uint8_t>> files;

    // Lets a test check that a run closed every handle it opened.
    int OpenCount() const { return static_cast<int>(open_.size()); }

    FileHandle OpenReadShared(const std::string& name) override { return Open(name, false); }
    FileHandle OpenReadWriteExclusive(const std::string& name) override { return Open(name, true); }
    FileHandle Create(const std::string& name) override;
    FileHandle CreateNew(const std::string& name) override {
        return FileExists(name) ? InvalidFile : Create(name);
    }
    std::int64_t Seek(FileHandle file, std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Read(FileHandle file, void* buffer, std::int64_t count) override;
    std::int64_t Write(FileHandle file, const void* buffer, std::int64_t count) override;
    void StartFlush(FileHandle) override {}
    bool Flush(FileHandle file) override { return open_.count(file) != 0; }
    // Closing InvalidFile reports success, while an unknown handle or a second close of the same
    // handle returns false.
    bool Close(FileHandle file) override { return open_.erase(file) > 0 || file == InvalidFile; }
    bool FileExists(const std::string& name) override { return files.count(name) != 0; }
    bool DeleteFile(const std::string& name) override { return files.erase(name) != 0; }
    bool NameTaken(const std::string& name) override { return FileExists(name); }
    bool RenameNoReplace(const std::string& from, const std::string& to) override;
    bool FlushFolderOf(const std::string&) override { return true; }
    bool SameFile(const std::string& a, const std::string& b) override {
        return a == b && FileExists(a);
    }

private:
    // One open handle: the file's name, where the next read or write starts, and whether Write is
    // allowed.
    struct OpenFile {
        std::string name;
        std::int64_t position = 0;
        bool writable = false;
    };
    FileHandle Open(const std::string& name, bool writable);

    std::map<FileHandle, OpenFile> open_;
    FileHandle next_ = 3;
};
