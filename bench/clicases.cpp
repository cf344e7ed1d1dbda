#include "bench/clicases.h"

#include "bench/headlesswindow.h"
#include "bench/measure.h"
#include "run/processing.h"
#include "run/systemfileservices.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#ifdef REELTUNE_CLI_PATH
namespace {

constexpr double CliTarget = 1.03;
constexpr std::int64_t CliPeakTargetKiB = 16 * 1024;

struct ChildRun {
    double seconds = -1;
    std::int64_t peakKiB = -1;
};

// reeltune-cli fix with the benchmark's options (timecode from 10:00:00:00, 16:9), its
// messages discarded; the wall-clock time from start to end, and its peak resident memory.
// The kernel counts in that peak the memory of this process at the spawn, before the child's
// exec: so this process's own peak is reset first, and the figure is an upper bound.
ChildRun RunCliFix(const std::string& input, const std::string& output) {
    std::vector<std::string> argv = {REELTUNE_CLI_PATH,
                                     "fix",
                                     "--timecode",
                                     "10:00:00:00",
                                     "--aspect",
                                     "16:9",
                                     "-o",
                                     output,
                                     input};
    std::vector<char*> args;
    for (std::string& a : argv) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    int status = -1;
    struct rusage usage {};
    ResetPeakResident();
    const double seconds = TimeSeconds([&] {
        pid_t pid;
        if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
            ::wait4(pid, &status, 0, &usage);
        }
    });
    posix_spawn_file_actions_destroy(&actions);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        run.seconds = seconds;
        run.peakKiB = usage.ru_maxrss; // KiB on Linux
    }
    return run;
}

double RunHeadless(const std::string& input, const std::string& output) {
    HeadlessWindow window(input, output);
    SystemFileServices files;
    return TimeSeconds([&] { ButtonStartClick(window, files); });
}

} // namespace
#endif

void MeasureCliCases(const BenchSettings& s, const BenchData& full, std::vector<Row>& rows) {
#ifndef REELTUNE_CLI_PATH
    (void)s, (void)full, (void)rows; // built without reeltune-cli
#else
    const std::string out = s.folder + "/cli.dv";
    std::vector<double> cli;
    std::vector<double> ratios;
    Row row;
    row.name = "copy, raw DV, timecode + 16:9, reeltune-cli fix";
    row.reference = "headless run";
    row.target = CliTarget;
    struct stat info {};
    row.bytes = ::stat(full.raw.c_str(), &info) == 0 ? info.st_size : 0;
    ::sync();
    // The first pair warms the page cache for the output and is not counted. The order
    // alternates, so that neither side always meets the other's writeback.
    for (int i = 0; i <= s.runs; ++i) {
        ChildRun c;
        double headless = 0;
        const auto timeCli = [&] {
            ::unlink(out.c_str());
            c = RunCliFix(full.raw, out);
        };
        const auto timeHeadless = [&] {
            ::unlink(out.c_str());
            headless = RunHeadless(full.raw, out);
        };
        if (i % 2 == 0) {
            timeCli();
            timeHeadless();
        } else {
            timeHeadless();
            timeCli();
        }
        std::fprintf(stderr, "  reeltune-cli fix: %.3f s, headless %.3f s%s\n", c.seconds, headless,
                     i == 0 ? " (warm-up)" : "");
        if (c.seconds < 0) {
            std::fprintf(stderr, "reeltune-cli fix failed\n");
            ::unlink(out.c_str());
            return;
        }
        row.peakKiB = std::max(row.peakKiB, c.peakKiB);
        if (i > 0) {
            cli.push_back(c.seconds);
            ratios.push_back(c.seconds / headless);
        }
    }
    ::unlink(out.c_str());
    row.seconds = Median(cli);
    row.ratio = Median(ratios);
    if (row.peakKiB >= CliPeakTargetKiB) {
        row.name += " (peak RSS over 16 MiB)";
    }
    rows.push_back(row);
#endif
}
