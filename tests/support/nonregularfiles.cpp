/*
 * Creates this platform's non-regular names for tests. On POSIX that is a FIFO in the temp folder;
 * on Windows it is a named pipe whose server handle stays open until destruction. The folder
 * itself and two devices are added beside the pipe.
 */
#include "tests/support/nonregularfiles.h"

#include "tests/support/paths.h"

#include <filesystem>
#include <stdexcept>

#ifdef _WIN32
#include "run/widenames.h"

#include <windows.h>

#include <random>
#else
#include <sys/stat.h>
#endif

NonRegularFiles::NonRegularFiles(const TempDir& dir) {
#ifdef _WIN32
    std::random_device seed;
    // The random suffix keeps concurrent test runs from sharing one pipe name.
    pipe_ = "\\\\.\\pipe\\reeltune-test-" + std::to_string(seed());
    const HANDLE server =
        ::CreateNamedPipeW(WideName(pipe_).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                           PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot make a named pipe");
    }
    pipeServer_ = reinterpret_cast<std::intptr_t>(server);
    // Same order on both platforms: folder, pipe, then two devices.
    names_ = {dir.path(), pipe_, "NUL", "\\\\.\\NUL"};
#else
    pipe_ = dir.file("pipe.dv");
    // Making the FIFO is required; its failure throws rather than leaving the pipe name unbacked.
    if (::mkfifo(pipe_.c_str(), 0600) != 0) {
        throw std::runtime_error("cannot make a FIFO");
    }
    names_ = {dir.path(), pipe_, "/dev/zero", "/dev/null"};
#endif
}

NonRegularFiles::~NonRegularFiles() {
#ifdef _WIN32
    ::CloseHandle(reinterpret_cast<HANDLE>(pipeServer_));
#endif
}

bool NonRegularFiles::PipeIntact() const {
#ifdef _WIN32
    return true; // no file can take a named pipe's place
#else
    std::error_code ignored;
    // The error_code form makes a missing path return false instead of throwing.
    return std::filesystem::is_fifo(PathOf(pipe_), ignored);
#endif
}
