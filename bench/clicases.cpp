#include "bench/clicases.h"

#include "bench/headlesswindow.h"
#include "bench/measure.h"
#include "bench/references.h"
#include "run/processing.h"
#include "run/systemfileservices.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#ifdef REELTUNE_CLI_PATH
namespace {

constexpr double CliTarget = 1.03;
constexpr std::int64_t CliPeakTargetKiB = 16 * 1024;

// reeltune-cli fix with the benchmark's options (timecode from 10:00:00:00, 16:9), its
// messages discarded; the wall-clock time from start to end, and its peak resident memory
// (an upper bound: see SpawnProgram).
ProgramRun RunCliFix(const std::string& input, const std::string& output) {
    return SpawnProgram({REELTUNE_CLI_PATH, "fix", "--timecode", "10:00:00:00", "--aspect", "16:9",
                         "-o", output, input},
                        true);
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
    row.bytes = FileBytes(full.raw);
    ::sync();
    // The first pair warms the page cache for the output and is not counted. The order
    // alternates, so that neither side always meets the other's writeback.
    for (int i = 0; i <= s.runs; ++i) {
        ProgramRun c;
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
