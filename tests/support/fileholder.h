#pragma once

#include <string>
#include <sys/types.h>

// Another process that holds a file with an flock (LOCK_EX or LOCK_SH) for as long as this
// object lives, as a second program would that has the file open without sharing.
class LockHolder {
public:
    LockHolder(const std::string& name, int lock);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holding() const { return pid_ > 0; }

private:
    void Release();

    pid_t pid_ = -1;
    int release_ = -1;
};
