#include "bench/cases.h"

#include "bench/allocationcount.h"
#include "bench/clicases.h"
#include "bench/examinecases.h"
#include "bench/flushedcopy.h"
#include "bench/headlesswindow.h"
#include "bench/measure.h"
#include "bench/mergecases.h"
#include "bench/noflushfiles.h"
#include "bench/references.h"
#include "bench/splitcases.h"
#include "run/processing.h"
#include "run/recordingscan.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Mode { Copy, InPlace, Restore };
enum class Reference { CopyLoop, InPlaceLoop, ReadLoop };

struct Case {
    const char* name;
    Mode mode;
    std::string BenchData::*input;
    Reference reference;
    double target;
    bool shiftDates = false; // and every recording date moved, as fix --recording-shift does
};

// An hour on: what a camera's clock left on winter time asks for.
constexpr std::int64_t BenchShift = 3600;

const Case Cases[] = {
    {"copy, raw DV, timecode + 16:9", Mode::Copy, &BenchData::raw, Reference::CopyLoop, 1.10},
    {"in place, raw DV, timecode + 16:9", Mode::InPlace, &BenchData::raw, Reference::InPlaceLoop,
     1.10},
    {"copy, raw DV, timecode + 16:9 + recording shift", Mode::Copy, &BenchData::raw,
     Reference::CopyLoop, 1.10, true},
    {"in place, raw DV, timecode + 16:9 + recording shift", Mode::InPlace, &BenchData::raw,
     Reference::InPlaceLoop, 1.10, true},
    {"copy, DV AVI, timecode + 16:9", Mode::Copy, &BenchData::avi, Reference::CopyLoop, 1.15},
    {"restore, damaged stream", Mode::Restore, &BenchData::damaged, Reference::CopyLoop, 1.20},
    {"restore, random bytes", Mode::Restore, &BenchData::random, Reference::ReadLoop, 3.0},
    {"restore, zeros", Mode::Restore, &BenchData::zeros, Reference::ReadLoop, 3.0},
};

const char* ReferenceName(Reference r) {
    switch (r) {
    case Reference::CopyLoop:
        return "copy loop";
    case Reference::InPlaceLoop:
        return "in-place loop";
    case Reference::ReadLoop:
        return "plain read";
    }
    return "";
}

std::int64_t FileBytes(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

struct RunResult {
    double seconds;
    std::int64_t allocations;
    std::int64_t peakKiB;
    std::string outcome;
};

RunResult RunOnce(const Case& c, const std::string& input, const std::string& output) {
    ::unlink(output.c_str());
    HeadlessWindow window(input, output);
    window.inplace = c.mode == Mode::InPlace;
    window.restore = c.mode == Mode::Restore;
    NoFlushFiles files;
    ResetPeakResident();
    const std::int64_t before = HeapAllocations();
    const double seconds = TimeSeconds([&] {
        // fix reads the dates first, for the range a shift must stay in.
        if (c.shiftDates && ScanRecordingDates(files, input, false).Carries(BenchShift)) {
            window.recordingShift = BenchShift;
        }
        ButtonStartClick(window, files);
    });
    const std::int64_t allocations = HeapAllocations() - before;
    return {seconds, allocations, PeakResidentKiB(), std::string(window.LastLabel())};
}

double RunReference(Reference r, const std::string& input, const std::string& output) {
    ::unlink(output.c_str());
    switch (r) {
    case Reference::CopyLoop:
        return CopyLoop(input, output);
    case Reference::InPlaceLoop:
        return InPlaceLoop(input);
    case Reference::ReadLoop:
        return ReadLoop(input);
    }
    return 0;
}

// How far from even the pairing's check may read.
constexpr double PairingEvenWithin = 1.02;

// A line for a reference alone, or for a tool held against a run.
Row ToolRow(const std::string& name, const std::string& input, double seconds) {
    Row row;
    row.name = name;
    row.bytes = FileBytes(input);
    row.seconds = seconds;
    return row;
}

Row MeasureCase(const BenchSettings& s, const Case& c, const BenchData& full,
                const BenchData& small, std::vector<Row>& references) {
    const std::string& input = full.*c.input;
    const std::string out = PairedOutput(s);
    ::sync();        // no writeback of earlier files during the timings
    ReadLoop(input); // warm the page cache
    std::vector<double> runs;
    std::vector<double> refs;
    Row row;
    row.name = c.name;
    row.bytes = FileBytes(input);
    row.reference = ReferenceName(c.reference);
    row.target = c.target;
    std::vector<double> ratios;
    // The first pair warms the page cache for the output and is not counted.
    for (int i = 0; i <= s.runs; ++i) {
        const RunResult r = RunOnce(c, input, out);
        const double ref = RunReference(c.reference, input, out);
        std::fprintf(stderr, "  %s: run %.3f s, %s %.3f s%s\n", c.name, r.seconds,
                     row.reference.c_str(), ref, i == 0 ? " (warm-up)" : "");
        row.peakKiB = std::max(row.peakKiB, r.peakKiB);
        row.allocations = r.allocations;
        row.outcome = r.outcome;
        if (i > 0) {
            runs.push_back(r.seconds);
            refs.push_back(ref);
            ratios.push_back(r.seconds / ref);
        }
    }
    // Each run is held against the reference timed right after it, as the machine's load
    // drifts; the median of those ratios.
    row.seconds = Median(runs);
    const double ref = Median(refs);
    row.ratio = Median(ratios);
    references.push_back(ToolRow(std::string(row.reference) + ", " + c.name, input, ref));
    row.allocationsSmall = RunOnce(c, small.*c.input, out).allocations;
    ::unlink(out.c_str());
    return row;
}

// The pairing itself, checked: a copy loop held against itself as a run is held against its
// reference must read as even, or the other rows measure where their files lie. Shown as the
// slower side against the faster.
Row MeasurePairing(const BenchSettings& s, const BenchData& full) {
    const std::string out = PairedOutput(s);
    ::sync();
    ReadLoop(full.raw);
    std::vector<double> firsts;
    std::vector<double> ratios;
    for (int i = 0; i <= s.runs; ++i) {
        const double first = RunReference(Reference::CopyLoop, full.raw, out);
        const double second = RunReference(Reference::CopyLoop, full.raw, out);
        if (i > 0) {
            firsts.push_back(first);
            ratios.push_back(first / second);
        }
    }
    ::unlink(out.c_str());
    Row row = ToolRow("copy loop, raw DV, held against itself (the pairing's check)", full.raw,
                      Median(firsts));
    row.reference = ReferenceName(Reference::CopyLoop);
    // Off by as much either way: the median of the two's ratios, or its inverse if below 1.
    const double ratio = Median(ratios);
    row.ratio = std::max(ratio, 1 / ratio);
    row.target = PairingEvenWithin;
    return row;
}

double MedianOf(int runs, const std::function<double()>& once) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        times.push_back(once());
    }
    return Median(times);
}

// The run's copy against cp and ffmpeg stamping timecode into the same raw DV.
void MeasureTools(const BenchSettings& s, const BenchData& full, double runSeconds,
                  std::vector<Row>& rows) {
    const std::string out = s.folder + "/tool.dv";
    const double cp = MedianOf(s.runs, [&] {
        ::unlink(out.c_str());
        return RunProgram({"cp", full.raw, out});
    });
    rows.push_back(ToolRow("cp, raw DV", full.raw, cp));
    const double ffmpeg = MedianOf(s.runs, [&] {
        ::unlink(out.c_str());
        return RunProgram({"ffmpeg", "-nostdin", "-y", "-v", "error", "-i", full.raw, "-c", "copy",
                           "-timecode", "10:00:00:00", "-f", "dv", out});
    });
    Row row = ToolRow("copy, raw DV, timecode + 16:9", full.raw, runSeconds);
    row.reference = "ffmpeg -c copy -timecode";
    row.ratio = runSeconds / ffmpeg;
    row.target = 0.8;
    rows.push_back(row);
    rows.push_back(ToolRow("ffmpeg -c copy -timecode, raw DV", full.raw, ffmpeg));
    ::unlink(out.c_str());
}

// The window program prints: window seconds, headless seconds, their ratio, peak KiB, then
// the seconds of one run spent in the label, the progress bar and event processing, and the
// steps.
void MeasureWindow(const BenchSettings& s, const BenchData& full, const std::string& platform,
                   std::vector<Row>& rows) {
    const std::string wrap = platform == "xcb" ? "xvfb-run -a -s '-screen 0 1280x1024x24' " : "";
    const std::string command = wrap + "env QT_QPA_PLATFORM=" + platform + " '" + s.windowProgram +
                                "' '" + full.raw + "' '" + s.folder + "/window.dv' " +
                                std::to_string(s.runs);
    double window = 0;
    double headless = 0;
    double ratio = 0;
    long long peak = -1;
    double label = 0;
    double progress = 0;
    double events = 0;
    long long steps = 0;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        if (std::fscanf(p, "%lf %lf %lf %lld %lf %lf %lf %lld", &window, &headless, &ratio, &peak,
                        &label, &progress, &events, &steps) != 8) {
            window = 0;
        }
        ::pclose(p);
    }
    ::unlink((s.folder + "/window.dv").c_str());
    if (window <= 0 || headless <= 0) {
        std::fprintf(stderr, "window case on %s did not run\n", platform.c_str());
        return;
    }
    std::fprintf(stderr,
                 "window (%s): %lld steps; label %.1f ms, progress bar %.1f ms, events %.1f ms "
                 "(%.1f us a step) of a %.1f ms run\n",
                 platform.c_str(), steps, label * 1e3, progress * 1e3, events * 1e3,
                 events * 1e6 / static_cast<double>(std::max(1LL, steps)), window * 1e3);
    Row row = ToolRow("copy, raw DV, through the window (" + platform + ")", full.raw, window);
    row.reference = "headless run";
    row.ratio = ratio;
    row.target = 1.10;
    row.peakKiB = peak;
    rows.push_back(row);
}

} // namespace

std::string PairedOutput(const BenchSettings& s) {
    return s.folder + "/out.bin";
}

std::vector<Row> RunAllCases(const BenchSettings& settings, const BenchData& full,
                             const BenchData& small) {
    std::vector<Row> rows;
    std::vector<Row> references;
    if (!settings.examineOnly.empty()) {
        MeasureExamineCases(settings, full, rows);
        return rows;
    }
    if (settings.mergeOnly) {
        MeasureMergeCases(settings, full, rows);
        return rows;
    }
    for (const Case& c : Cases) {
        rows.push_back(MeasureCase(settings, c, full, small, references));
        std::fprintf(stderr, "measured: %s\n", c.name);
    }
    rows.push_back(MeasurePairing(settings, full));
    if (settings.fixOnly) {
        rows.insert(rows.end(), references.begin(), references.end());
        return rows;
    }
    MeasureTools(settings, full, rows.front().seconds, rows);
    rows.push_back(MeasureFlushedCopy(settings, full));
    MeasureExamineCases(settings, full, rows);
    MeasureCliCases(settings, full, rows);
    MeasureSplitCases(settings, full, rows);
    MeasureMergeCases(settings, full, rows);
    if (!settings.windowProgram.empty()) {
        MeasureWindow(settings, full, "offscreen", rows);
        if (settings.xvfb) {
            MeasureWindow(settings, full, "xcb", rows);
        }
    }
    rows.insert(rows.end(), references.begin(), references.end());
    return rows;
}
