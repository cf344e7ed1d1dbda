/*
 * Records the first stop signal's number in a flag and writes one byte per request into a
 * non-blocking self-pipe, so an event loop watching the read end wakes up. InstallStopSignals
 * makes the pipe; until it has, the handler's write fails on descriptor -1 and is ignored.
 */
#include "run/stopsignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int StopSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t requested = 0; // the first signal's number

int pipeRead = -1;
int pipeWrite = -1;

// Async-signal-safe: a flag and one byte into a pipe that never blocks.
void OnStopSignal(int signal) {
    // The write below may change errno, and the interrupted code may be reading it.
    const int saved = errno;
    if (requested == 0) {
        requested = signal;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipeWrite, &byte, 1);
    errno = saved;
}

bool MakeSelfPipe() {
    int fds[2];
    if (::pipe(fds) != 0) {
        return false;
    }
    for (int fd : fds) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    pipeRead = fds[0];
    pipeWrite = fds[1];
    return true;
}

} // namespace

void InstallStopSignals() {
    // A second call finds the pipe made and returns; if no pipe can be made, no handler is
    // installed.
    if (pipeRead >= 0 || !MakeSelfPipe()) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : StopSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

bool StopRequested() {
    return requested != 0;
}

int StopSignal() {
    return requested;
}

void RequestStop(int signal) {
    OnStopSignal(signal);
}

int StopRequestDescriptor() {
    return pipeRead;
}
