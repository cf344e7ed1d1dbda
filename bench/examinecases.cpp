/*
 * Times reeltune-cli's info and verify as separate processes against plain reads of the same
 * files, and optionally times info --frames against a peer program. MeasureExamineCases first
 * makes fixed copies of the raw and AVI inputs with a headless run, so verify has something to
 * compare. It then runs each case whose name contains the examineOnly text. Each case spawns the
 * program and then reads its files, keeping the median of the per-iteration wall-clock ratios.
 * Processor-time ratios are only printed to stderr beside them.
 */
#include "bench/examinecases.h"

#include "bench/headlesswindow.h"
#include "bench/measure.h"
#include "bench/references.h"
#include "run/processing.h"
#include "run/systemfileservices.h"

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// This process's own processor seconds so far (user + system).
double OwnProcessorSeconds() {
    // RUSAGE_SELF covers only this process, so this measures the plain reads done here. The
    // spawned program's processor time comes from its ProgramRun instead.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

ProgramRun Spawn(const std::vector<std::string>& argv) {
    return SpawnProgram(argv, false);
}

struct ExamineCase {
    std::string name;
    std::vector<std::string> argv;
    std::vector<std::string> read; // the files the reference reads once each
    double target;
};

Row Measure(const BenchSettings& s, const ExamineCase& c) {
    Row row;
    row.name = c.name;
    for (const std::string& file : c.read) {
        row.bytes += FileBytes(file);
        ReadLoop(file); // warm the page cache
    }
    row.reference = c.read.size() > 1 ? "plain read of both" : "plain read";
    row.target = c.target;
    std::vector<double> runs;
    std::vector<double> ratios;
    std::vector<double> processorRatios;
    // Runs s.runs + 1 times, and the first pass at i = 0 is only a warm-up: with runs = 5, five
    // pairs are counted.
    for (int i = 0; i <= s.runs; ++i) {
        const ProgramRun run = Spawn(c.argv);
        double reference = 0;
        // Taken after the spawn, so only the plain reads below fall between the two readings.
        const double processorBefore = OwnProcessorSeconds();
        for (const std::string& file : c.read) {
            reference += ReadLoop(file);
        }
        const double referenceProcessor = OwnProcessorSeconds() - processorBefore;
        std::fprintf(stderr,
                     "  %s: run %.3f s (processor %.3f s), %s %.3f s (processor %.3f s)%s\n",
                     c.name.c_str(), run.seconds, run.processorSeconds, row.reference.c_str(),
                     reference, referenceProcessor, i == 0 ? " (warm-up)" : "");
        // A zero processor time for the reads would divide by zero, so such a pair is left out of
        // the processor ratios.
        if (i > 0 && referenceProcessor > 0) {
            processorRatios.push_back(run.processorSeconds / referenceProcessor);
        }
        // Checked after printing, so a failed run still shows its line. The row then returns with
        // seconds 0 and without its peak or ratios.
        if (run.seconds < 0) {
            std::fprintf(stderr, "  %s: the program failed\n", c.name.c_str());
            row.seconds = 0;
            return row;
        }
        row.peakKiB = std::max(row.peakKiB, run.peakKiB);
        if (i > 0) {
            runs.push_back(run.seconds);
            ratios.push_back(run.seconds / reference);
        }
    }
    row.seconds = Median(runs);
    // Each ratio pairs a run with the reads timed right after it, so a slow drift in the machine's
    // load falls on both sides.
    row.ratio = Median(ratios);
    std::fprintf(stderr, "  %s: processor-time ratio %.2f (median), load %s\n", c.name.c_str(),
                 processorRatios.empty() ? 0.0 : Median(processorRatios), LoadAverage().c_str());
    return row;
}

// info --frames against the peer's analysis of the same damaged stream, taking turns which
// goes first; the ratio is of wall-clock time, the processor times go to stderr beside it.
Row MeasurePeer(const BenchSettings& s, const std::string& cli, const std::string& damaged) {
    Row row;
    row.name = "info --frames, damaged stream";
    row.reference = "peer's analysis -x";
    row.target = 0.35;
    row.bytes = FileBytes(damaged);
    const std::string xml = s.folder + "/peer.xml";
    const std::vector<std::string> ours = {cli, "info", "--frames", damaged};
    const std::vector<std::string> peer = {s.peer, damaged, "-x", xml};
    std::vector<double> runs, ratios, processorRatios;
    for (int i = 0; i <= s.runs; ++i) {
        ProgramRun a, b;
        ::unlink(xml.c_str()); // it will not write over one
        // Takes turns which program goes first, so neither one always runs second.
        if (i % 2 == 0) {
            a = Spawn(ours);
            b = Spawn(peer);
        } else {
            b = Spawn(peer);
            a = Spawn(ours);
        }
        std::fprintf(stderr,
                     "  %s: run %.3f s (processor %.3f s), peer %.3f s (processor %.3f s)%s\n",
                     row.name.c_str(), a.seconds, a.processorSeconds, b.seconds, b.processorSeconds,
                     i == 0 ? " (warm-up)" : "");
        if (a.seconds < 0 || b.seconds < 0) {
            std::fprintf(stderr, "  %s: a program failed\n", row.name.c_str());
            row.seconds = 0;
            return row;
        }
        // Only our program's peak is kept; the peer's peak is not in the row.
        row.peakKiB = std::max(row.peakKiB, a.peakKiB);
        if (i > 0) {
            runs.push_back(a.seconds);
            ratios.push_back(a.seconds / b.seconds);
            processorRatios.push_back(a.processorSeconds / b.processorSeconds);
        }
    }
    ::unlink(xml.c_str());
    row.seconds = Median(runs);
    row.ratio = Median(ratios);
    std::fprintf(stderr, "  %s: processor-time ratio %.2f (median), load %s\n", row.name.c_str(),
                 Median(processorRatios), LoadAverage().c_str());
    return row;
}

// The result of a copy run with timecode and 16:9, for verify to prove.
bool FixedCopy(const std::string& input, const std::string& output) {
    ::unlink(output.c_str());
    HeadlessWindow window(input, output);
    SystemFileServices files;
    // The callback answers any request with `output` itself. Only a Completed outcome counts as
    // success.
    return ButtonStartClick(window, files, [&](const std::string&, bool) {
               return output;
           }).result == RunOutcome::Result::Completed;
}

} // namespace

void MeasureExamineCases(const BenchSettings& s, const BenchData& full, std::vector<Row>& rows) {
#if defined(REELTUNE_CLI_PATH)
    const std::string cli = REELTUNE_CLI_PATH;
    const std::string rawFixed = s.folder + "/verify.dv";
    const std::string aviFixed = s.folder + "/verify.avi";
    // verify compares each input with its fixed copy, so without both copies no examine row is
    // added at all.
    if (!FixedCopy(full.raw, rawFixed) || !FixedCopy(full.avi, aviFixed)) {
        std::fprintf(stderr, "could not make the results verify proves\n");
        return;
    }
    const ExamineCase cases[] = {
        {"info, raw DV", {cli, "info", full.raw}, {full.raw}, 1.5},
        {"info, DV AVI", {cli, "info", full.avi}, {full.avi}, 1.5},
        {"info, damaged stream", {cli, "info", full.damaged}, {full.damaged}, 1.5},
        {"verify, copy of raw DV", {cli, "verify", full.raw, rawFixed}, {full.raw, rawFixed}, 2.5},
        {"verify, copy of DV AVI", {cli, "verify", full.avi, aviFixed}, {full.avi, aviFixed}, 2.5},
    };
    for (const ExamineCase& c : cases) {
        // An empty examineOnly is found in every name, so in that case all five cases run.
        if (c.name.find(s.examineOnly) == std::string::npos) {
            continue;
        }
        rows.push_back(Measure(s, c));
        std::fprintf(stderr, "measured: %s\n", c.name.c_str());
    }
    ::unlink(rawFixed.c_str());
    ::unlink(aviFixed.c_str());
    // The peer row passes through the same filter on its own name, and is added only when a peer
    // program is set.
    if (!s.peer.empty() &&
        std::string("info --frames, damaged stream").find(s.examineOnly) != std::string::npos) {
        rows.push_back(MeasurePeer(s, cli, full.damaged));
        std::fprintf(stderr, "measured: the peer\n");
    }
#else
    (void)s;
    (void)full;
    (void)rows;
#endif
}
