#include "bench/references.h"

#include "bench/measure.h"
#include "engine/dvlayout.h"

#include <array>
#include <cstdint>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::array<std::uint8_t, dv::WindowSize> block;

ssize_t ReadFull(int fd, std::uint8_t* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, buffer + done, count - done);
        if (n <= 0) {
            return n < 0 ? -1 : static_cast<ssize_t>(done);
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

} // namespace

double CopyLoop(const std::string& input, const std::string& output) {
    return TimeSeconds([&] {
        const int in = ::open(input.c_str(), O_RDONLY);
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ssize_t n;
        while ((n = ReadFull(in, block.data(), dv::FrameSize)) > 0) {
            if (::write(out, block.data(), static_cast<std::size_t>(n)) != n) {
                break;
            }
        }
        ::close(in);
        ::close(out);
    });
}

double InPlaceLoop(const std::string& path) {
    return TimeSeconds([&] {
        const int fd = ::open(path.c_str(), O_RDWR);
        for (off_t pos = 0;; pos += dv::FrameSize) {
            ::lseek(fd, pos, SEEK_SET);
            const ssize_t n = ReadFull(fd, block.data(), dv::FrameSize);
            if (n < dv::FrameSize) {
                break;
            }
            ::lseek(fd, pos, SEEK_SET);
            if (::write(fd, block.data(), dv::FrameSize) != dv::FrameSize) {
                break;
            }
        }
        ::close(fd);
    });
}

double ReadLoop(const std::string& path) {
    return TimeSeconds([&] {
        const int fd = ::open(path.c_str(), O_RDONLY);
        while (ReadFull(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    });
}

double RunProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    int status = -1;
    const double seconds = TimeSeconds([&] {
        pid_t pid;
        if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
            ::waitpid(pid, &status, 0);
        }
    });
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}
