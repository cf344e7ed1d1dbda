/*
 * Forks a child that opens the file and takes an flock on it. The child answers through the ready
 * pipe whether it got the lock, then holds the lock until the parent closes the go pipe.
 */
#include "tests/support/fileholder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

FileHolder::FileHolder(const std::string& name, Hold hold) {
    const int lock = hold == Hold::Exclusive ? LOCK_EX : LOCK_SH;
    int ready[2];
    int go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) {
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(go[1]); // so that the parent's close reads as the end of the pipe
        ::close(ready[0]);
        const int fd = ::open(name.c_str(), O_RDONLY);
        // A file that cannot be opened counts as not locked.
        const char locked = fd >= 0 && ::flock(fd, lock) == 0 ? 1 : 0;
        (void)!::write(ready[1], &locked, 1);
        char c;
        (void)!::read(go[0], &c, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char locked = 0;
    // A failed fork, or a child that ends before answering, counts as no answer.
    const bool answered = pid > 0 && ::read(ready[0], &locked, 1) == 1;
    ::close(ready[0]);
    release_ = go[1];
    process_ = pid > 0 ? pid : -1;
    // On any failure, Release ends and reaps the child, so holding() is false.
    if (!answered || !locked) {
        Release();
    }
}

FileHolder::~FileHolder() {
    Release();
}

void FileHolder::Release() {
    // Closing the go pipe makes the child's read return end of file, so the child exits and the
    // waitpid below returns.
    if (release_ >= 0) {
        ::close(static_cast<int>(release_));
        release_ = -1;
    }
    if (process_ != -1) {
        ::waitpid(static_cast<pid_t>(process_), nullptr, 0);
        process_ = -1;
    }
}
