#include "bench/mergecases.h"

#include "bench/measure.h"
#include "bench/references.h"
#include "engine/dvlayout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr double MergeTarget = 1.5;
constexpr double MinFramesPerSecond = 11500;

} // namespace

void MeasureMergeCases(const BenchSettings& s, const BenchData& full, std::vector<Row>& rows) {
#ifndef REELTUNE_CLI_PATH
    (void)s, (void)full, (void)rows; // built without reeltune-cli
#else
    // Three passes of one tape, here the raw DV input three times: what is timed is the
    // reading, matching, choosing and writing, which do not depend on the passes' names.
    const std::string out = s.folder + "/merged.dv";
    const std::string copy = s.folder + "/merge-copy.dv";
    struct stat info {};
    Row row;
    row.bytes = ::stat(full.raw.c_str(), &info) == 0 ? info.st_size : 0;
    row.reference = "3 reads + copy loop + sync";
    row.target = MergeTarget;
    std::vector<double> merges;
    std::vector<double> ratios;
    for (int i = 0; i <= s.runs; ++i) { // the first run warms the cache and is not counted
        ::unlink(out.c_str());
        const double merge =
            RunProgram({REELTUNE_CLI_PATH, "merge", "-q", "-o", out, full.raw, full.raw, full.raw});
        double reference = 0;
        for (int pass = 0; pass < 3; ++pass) {
            reference += ReadLoop(full.raw);
        }
        ::unlink(copy.c_str());
        reference += CopyLoop(full.raw, copy);
        reference += TimeSeconds([] { ::sync(); }); // the merge waits for the disk, too
        std::fprintf(stderr, "  reeltune-cli merge: %.3f s, reference %.3f s%s\n", merge, reference,
                     i == 0 ? " (warm-up)" : "");
        if (merge < 0) {
            std::fprintf(stderr, "reeltune-cli merge failed\n");
            break;
        }
        if (i > 0) {
            merges.push_back(merge);
            ratios.push_back(merge / reference);
        }
    }
    ::unlink(out.c_str());
    ::unlink(copy.c_str());
    if (merges.empty()) {
        return;
    }
    row.seconds = Median(merges);
    row.ratio = Median(ratios);
    const double framesPerSecond = static_cast<double>(row.bytes / dv::FrameSize) / row.seconds;
    char name[128];
    std::snprintf(name, sizeof name,
                  "merge, three raw DV passes, reeltune-cli merge (%.0f frames/s%s)",
                  framesPerSecond, framesPerSecond < MinFramesPerSecond ? ", under 11500" : "");
    row.name = name;
    rows.push_back(row);
#endif
}
