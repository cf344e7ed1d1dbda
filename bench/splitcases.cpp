/*
 * Times reeltune-cli split cutting the whole raw DV file, then the DV AVI file, into one part. The
 * reference is a copy loop of the same file followed by sync. Each input gets a row with the
 * median seconds and the median of per-run ratios. Every run first removes the last part and copy
 * and syncs, so neither run starts with the other's dirty pages. Without REELTUNE_CLI_PATH nothing
 * is measured and no row is added.
 */
#include "bench/splitcases.h"

#include "bench/measure.h"
#include "bench/references.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr double SplitTarget = 1.10;

// Copy seconds plus sync seconds, or -1 when sync fails, so that the caller's `reference <= 0`
// test drops the run.
double CopyAndSync(const std::string& input, const std::string& output) {
    const double copy = CopyLoop(input, output);
    const double sync = RunProgram({"sync", output});
    return sync < 0 ? -1 : copy + sync;
}

} // namespace

void MeasureSplitCases(const BenchSettings& s, const BenchData& full, std::vector<Row>& rows) {
#ifndef REELTUNE_CLI_PATH
    (void)s, (void)full, (void)rows; // built without reeltune-cli
#else
    const std::string parts = s.folder + "/split";
    const std::string part = parts + "/001.dv";
    const std::string copy = s.folder + "/split-copy.dv";
    ::mkdir(parts.c_str(), 0755);
    // The bench's frames keep one shape: --at aspect makes the whole input one part.
    for (const auto& [name, input] :
         {std::pair<std::string, std::string>{"split, raw DV, one part", full.raw},
          {"split, DV AVI, one part", full.avi}}) {
        Row row;
        row.name = name;
        row.reference = "copy loop + sync";
        row.target = SplitTarget;
        struct stat info {};
        // A file that cannot be stat'ed reports 0 bytes, and its row is still measured.
        row.bytes = ::stat(input.c_str(), &info) == 0 ? info.st_size : 0;
        std::vector<double> runs;
        std::vector<double> ratios;
        // Runs one more time than asked: with runs = 5 there are six passes, and the first (i ==
        // 0) is only a warm-up.
        for (int i = 0; i <= s.runs; ++i) {
            ::unlink(part.c_str());
            ::unlink(copy.c_str());
            ::sync();
            const double run = RunProgram({REELTUNE_CLI_PATH, "split", "--at", "aspect", "--name",
                                           "{n}.dv", "--output-dir", parts, input});
            ::sync();
            const double reference = CopyAndSync(input, copy);
            std::fprintf(stderr, "  %s: %.3f s, copy loop + sync %.3f s%s\n", name.c_str(), run,
                         reference, i == 0 ? " (warm-up)" : "");
            // One failed run stops this input's runs; the runs gathered before it still make a
            // row.
            if (run < 0 || reference <= 0) {
                std::fprintf(stderr, "  %s failed\n", name.c_str());
                break;
            }
            if (i > 0) {
                runs.push_back(run);
                // Each ratio uses the reference taken right after its own run, and the row keeps
                // the median of these ratios rather than a ratio of medians.
                ratios.push_back(run / reference);
            }
        }
        if (!runs.empty()) {
            row.seconds = Median(runs);
            row.ratio = Median(ratios);
            rows.push_back(row);
        }
    }
    ::unlink(part.c_str());
    ::unlink(copy.c_str());
    ::rmdir(parts.c_str());
#endif
}
