// reeltune_bench: how fast a run goes against the plain loops, cp and ffmpeg on this machine.
//
//   reeltune_bench [--size MiB] [--runs N] [--dir folder] [--no-xvfb] [--smoke] [--examine TEXT]
//                  [--merge] [--fix] [--tape] [--peer PROGRAM]
//
// Makes its inputs (about --size MiB each, default 1024) in a temporary folder under --dir
// (default $TMPDIR or /tmp), times every case at least --runs times with a warm page cache,
// prints one table of medians and removes its folder. --smoke: tiny inputs, one run each.
// --examine TEXT: only the reeltune-cli info and verify rows whose name holds TEXT ("" is not
// taken; "info", "verify", "AVI", "damaged", "," for all of them). --merge: only the merge rows.
// --fix: only the runs' rows (copy, in place, restore) and their loops.
// --tape: only the tape window's rows (examining, thumbnails, the timeline's repaint).
// --peer PROGRAM: the peer, run beside us: its analysis (`PROGRAM FILE -x OUT.xml`) against
// `info --frames` on the damaged stream, its merge (`PROGRAM P1 P2 [P3] -m OUT`) against ours.

#include "bench/benchdata.h"
#include "bench/cases.h"
#include "bench/tapewindowcases.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr std::int64_t MiB = 1 << 20;
constexpr int SmallFraction = 10; // the allocation count is taken again on a tenth

struct Options {
    std::int64_t sizeMiB = 1024;
    BenchSettings settings;
    std::string dir;
    bool smoke = false;
    bool tapeOnly = false;
};

bool Parse(int argc, char** argv, Options& o) {
    const char* tmp = std::getenv("TMPDIR");
    o.dir = tmp && *tmp ? tmp : "/tmp";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--size" && hasValue) {
            o.sizeMiB = std::atoll(argv[++i]);
        } else if (arg == "--runs" && hasValue) {
            o.settings.runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--dir" && hasValue) {
            o.dir = argv[++i];
        } else if (arg == "--examine" && hasValue) {
            o.settings.examineOnly = argv[++i];
        } else if (arg == "--merge") {
            o.settings.mergeOnly = true;
        } else if (arg == "--fix") {
            o.settings.fixOnly = true;
        } else if (arg == "--tape") {
            o.tapeOnly = true;
        } else if (arg == "--peer" && hasValue) {
            o.settings.peer = argv[++i];
        } else if (arg == "--no-xvfb") {
            o.settings.xvfb = false;
        } else if (arg == "--smoke") {
            o.smoke = true;
            o.sizeMiB = 3;
            o.settings.runs = 1;
            o.settings.xvfb = false;
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", arg.c_str());
            return false;
        }
    }
    return o.sizeMiB > 0;
}

std::string WindowProgram(const char* argv0) {
#if defined(REELTUNE_BENCH_WINDOW)
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    (void)argv0;
    return (self.parent_path() / "reeltune_bench_window").string();
#else
    (void)argv0;
    return {};
#endif
}

std::string TapePaintProgram() {
#if defined(REELTUNE_BENCH_TAPEPAINT)
    return REELTUNE_BENCH_TAPEPAINT;
#else
    return {};
#endif
}

std::string Megabytes(std::int64_t kib) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(kib) / 1024);
    return kib < 0 ? "" : text;
}

void PrintTable(const std::vector<Row>& rows) {
    std::printf("| case | MB/s | against | ratio | target | met | peak RSS MiB | heap allocs "
                "per run (full / tenth) |\n|---|---:|---|---:|---:|---|---:|---|\n");
    for (const Row& r : rows) {
        const double mbps = static_cast<double>(r.bytes) / 1e6 / r.seconds;
        std::printf("| %s | %.0f |", r.name.c_str(), mbps);
        if (r.target > 0) {
            std::printf(" %s | %.2f | %.2f | %s |", r.reference.c_str(), r.ratio, r.target,
                        r.ratio <= r.target ? "yes" : "NO");
        } else {
            std::printf(" | | | |");
        }
        std::printf(" %s |", Megabytes(r.peakKiB).c_str());
        if (r.allocations >= 0) {
            std::printf(" %lld / %lld", static_cast<long long>(r.allocations),
                        static_cast<long long>(r.allocationsSmall));
        }
        std::printf(" |\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        return 2;
    }
    std::string folder = o.dir + "/reeltune-bench-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    o.settings.folder = folder;
    o.settings.windowProgram = WindowProgram(argv[0]);
    std::string seed;
    BenchData full;
    BenchData small;
    const std::int64_t bytes = o.sizeMiB * MiB;
    bool ok = MakeSeed(folder, seed) && MakeData(folder, "full", seed, bytes, full) &&
              MakeData(folder, "tenth", seed, bytes / SmallFraction, small);
    if (ok) {
        std::fprintf(stderr, "inputs made in %s\n", folder.c_str());
        std::vector<Row> rows;
        if (!o.tapeOnly) {
            rows = RunAllCases(o.settings, full, small);
        }
        const bool others =
            o.settings.mergeOnly || o.settings.fixOnly || !o.settings.examineOnly.empty();
        if (o.tapeOnly || !others) {
            MeasureTapeWindowCases(o.settings, full, TapePaintProgram(), rows);
        }
        PrintTable(rows);
    } else {
        std::fprintf(stderr, "could not make the inputs (is ffmpeg installed?)\n");
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return ok ? 0 : 1;
}
