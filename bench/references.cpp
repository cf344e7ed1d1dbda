/*
 * Baselines the benchmark holds runs against: copy, in-place and read loops through one static
 * buffer, each timed with TimeSeconds, and child programs spawned with their output sent to
 * /dev/null and timed to their exit. SpawnProgram also collects the child's processor time and
 * peak size through wait4. FileBytes and LoadAverage read a file's size and /proc/loadavg.
 */
#include "bench/references.h"

#include "bench/measure.h"
#include "engine/dvlayout.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// One buffer of dv::WindowSize bytes shared by every loop, so the timed spans do no allocation.
std::array<std::uint8_t, dv::WindowSize> block;

// Repeats read until count bytes arrive; returns the count, fewer only at end of file, or -1 on a
// read error even after partial data.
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

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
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
            // A short last piece is left as it is: a 300000-byte file gets two 144000-byte frames
            // rewritten and 12000 bytes untouched.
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
        // Reads in window-sized blocks rather than frames, only to pull the file through.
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
    // Only standard output is discarded here; the program's messages still reach this process's
    // standard error.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    int status = -1;
    const double seconds = TimeSeconds([&] {
        pid_t pid;
        // posix_spawnp searches PATH for args[0], unlike SpawnProgram's posix_spawn, which takes
        // it as a path.
        if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
            ::waitpid(pid, &status, 0);
        }
    });
    posix_spawn_file_actions_destroy(&actions);
    // status stays -1 when the spawn fails, which WIFEXITED rejects, so failures, nonzero exits
    // and signals all give -1.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

ProgramRun SpawnProgram(const std::vector<std::string>& argv, bool resetOwnPeak) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    int status = -1;
    rusage usage{};
    ProgramRun run;
    if (resetOwnPeak) {
        ResetPeakResident();
    }
    const double seconds = TimeSeconds([&] {
        pid_t pid;
        if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
            ::wait4(pid, &status, 0, &usage);
        }
    });
    posix_spawn_file_actions_destroy(&actions);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        run.seconds = seconds;
        run.processorSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
        run.peakKiB = usage.ru_maxrss; // KiB on Linux
    }
    return run;
}

std::int64_t FileBytes(const std::string& path) {
    struct stat info {};
    // A file that cannot be stat'ed counts as 0 bytes.
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

std::string LoadAverage() {
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    char text[64] = "";
    if (f != nullptr) {
        if (std::fgets(text, sizeof text, f) == nullptr) {
            text[0] = '\0';
        }
        std::fclose(f);
    }
    std::string load = text;
    // fgets keeps the trailing newline; dropping it leaves just the load figures.
    while (!load.empty() && load.back() == '\n') {
        load.pop_back();
    }
    return load;
}
