#pragma once

#include <cstdint>
#include <string>

// How another program holds a file open: without sharing, or reading while sharing it.
enum class Hold { Exclusive, Shared };

// Another process that holds a file for as long as this object lives, as a second program
// would: on POSIX with an flock, on Windows with the system's own sharing modes.
class FileHolder {
public:
    FileHolder(const std::string& name, Hold hold);
    ~FileHolder();
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    bool holding() const { return process_ != -1; }

private:
    void Release();

    // A pid and a pipe's write end on POSIX, a process and a pipe's write end on Windows.
    std::intptr_t process_ = -1;
    std::intptr_t release_ = -1;
};
