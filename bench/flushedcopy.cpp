/*
 * Times a headless copy run that uses SystemFileServices against cp followed by sync of the copy,
 * with each timing starting after a sync. It reports the median run and the median of the
 * per-iteration ratios.
 */
#include "bench/flushedcopy.h"

#include "bench/headlesswindow.h"
#include "bench/measure.h"
#include "bench/references.h"
#include "run/processing.h"
#include "run/systemfileservices.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

double FlushedRun(const std::string& input, const std::string& output) {
    HeadlessWindow window(input, output);
    SystemFileServices files;
    return TimeSeconds([&] { ButtonStartClick(window, files); });
}

double CpAndSync(const std::string& input, const std::string& output) {
    const double cp = RunProgram({"cp", input, output});
    // sync is given the output, so the reference ends with the copy's data written out. A negative
    // result from either program makes the whole result -1.
    const double sync = RunProgram({"sync", output});
    return cp < 0 || sync < 0 ? -1 : cp + sync;
}

} // namespace

Row MeasureFlushedCopy(const BenchSettings& s, const BenchData& full) {
    const std::string out = PairedOutput(s);
    std::vector<double> runs;
    std::vector<double> ratios;
    // A warm-up pair first, not counted; each timing starts with nothing left to write back.
    for (int i = 0; i <= s.runs; ++i) {
        ::unlink(out.c_str());
        ::sync();
        const double run = FlushedRun(full.raw, out);
        ::unlink(out.c_str());
        ::sync();
        const double ref = CpAndSync(full.raw, out);
        std::fprintf(stderr, "  flushed copy: run %.3f s, cp + sync %.3f s%s\n", run, ref,
                     i == 0 ? " (warm-up)" : "");
        // The warm-up pair and any pair whose cp + sync failed are left out of both medians.
        if (i > 0 && ref > 0) {
            runs.push_back(run);
            ratios.push_back(run / ref);
        }
    }
    ::unlink(out.c_str());
    Row row;
    row.name = "copy, raw DV, timecode + 16:9, with its final flush";
    struct stat info {};
    // Zero if the input cannot be stat'ed.
    row.bytes = ::stat(full.raw.c_str(), &info) == 0 ? info.st_size : 0;
    row.seconds = Median(runs);
    row.reference = "cp + sync of the copy";
    row.ratio = Median(ratios);
    row.target = 1.10;
    return row;
}
