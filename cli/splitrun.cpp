/*
 * Splits each input by walking its frames, letting a CutFinder decide where parts start and
 * handing every frame to a PartWriter. The result is then classed as completed, cancelled or
 * failed. When a frame's cut depends on the next frame, it is copied into the held buffer and
 * placed only once the CutFinder decides it, so it still goes in before the frame that follows.
 * The held and join buffers are allocated once per run and reused for every input. A stop request
 * is checked at each walk step and before each input, and it cancels that input and every later
 * one.
 */
#include "cli/splitrun.h"

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/examinewalk.h"
#include "cli/splitparts.h"
#include "cli/splitreport.h"
#include "run/filenames.h"
#include "run/stopsignals.h"
#include "run/systemfileservices.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

using dv::FrameSize;

namespace {

// The two frames split holds of its own, beside the walk's buffer: one held back while its
// timecode waits for the next frame, and one carrying a short part into the part before.
struct SplitBuffers {
    std::unique_ptr<std::uint8_t[]> held = std::make_unique<std::uint8_t[]>(FrameSize);
    std::unique_ptr<std::uint8_t[]> join = std::make_unique<std::uint8_t[]>(FrameSize);
};

// A frame kept back: its facts and its input offset, while its bytes live in SplitBuffers::held.
struct HeldFrame {
    SplitFrame facts;
    std::int64_t offset = 0;
};

// Sets stopped when a stop request is seen, and the caller carries that into the inputs that
// follow. If the input cannot be opened, the result keeps its default Failed, with the open
// problem as its message.
SplitResult SplitOne(const SplitOptions& options, const std::string& input, FileServices& files,
                     SplitBuffers& buffers, bool& stopped) {
    SplitResult r;
    r.input = input;
    std::string problem;
    const FileHandle file = OpenInput(files, input, problem);
    if (file == InvalidFile) {
        r.message = problem;
        return r;
    }
    const std::int64_t size = FileSize(files, file);
    const auto start = std::chrono::steady_clock::now();
    PartWriter parts(options, files, r, buffers.join.get());
    CutFinder cuts(options.at, options.gapSeconds);
    HeldFrame held;
    bool ok = true;
    // Names IsRawDvName accepts are walked as frames one after another; any other file is searched
    // for frames.
    const bool searched = !IsRawDvName(input);
    FrameWalk walk(files, file, size, searched);
    const FrameWalk::End end = walk.Run([&](const WalkStep& step) {
        if (StopRequested()) {
            stopped = true;
            return false;
        }
        // Updated at every step, so a cancelled or failed input still reports how far it was read.
        r.bytes = step.position + step.covered;
        // A raw file's 144000 bytes that fail the frame test, or a searched window's
        // beginnings of frames that are not whole.
        const int broken =
            searched ? step.rejectedCount : (!step.recognised && step.length == FrameSize ? 1 : 0);
        // Each broken place both counts against the current part and is told to the CutFinder.
        for (int i = 0; i < broken; ++i) {
            parts.NoteBroken();
            cuts.Broken();
        }
        if (!step.recognised) {
            return true;
        }
        const std::uint8_t* frame = step.data + step.frame;
        const std::int64_t offset = step.position + step.frame;
        const SplitFrame facts = ReadSplitFrame(frame);
        const CutFinder::Fed fed = cuts.Feed(facts);
        // The earlier held frame goes in first, with the reasons decided for it now, which keeps
        // it ahead of the current frame.
        if (fed.heldDecided) {
            ok = parts.Place(buffers.held.get(), held.facts, held.offset, fed.heldReasons);
        }
        // After a failed Place nothing more is placed, and returning false ends the walk.
        if (ok && fed.hold) {
            std::memcpy(buffers.held.get(), frame, FrameSize);
            held = {facts, offset};
        } else if (ok) {
            ok = parts.Place(frame, facts, offset, fed.reasons);
        }
        return ok;
    });
    // A frame still held at the end has no next frame, so Finish supplies its reasons.
    if (ok && !stopped && cuts.Holding()) {
        ok = parts.Place(buffers.held.get(), held.facts, held.offset, cuts.Finish());
    }
    files.Close(file);
    if (end == FrameWalk::End::ReadFailed) {
        r.message = "cannot read " + input;
        ok = false;
    } else if (ok && !stopped && r.frames == 0) {
        r.message = "no whole DV frame in " + input;
        ok = false;
    }
    if (ok && !stopped) {
        ok = parts.Finish();
    }
    // Every input byte outside a placed frame counts as skipped. For example, a 1,000,000-byte
    // input with 6 frames placed gives 1,000,000 − 6 × 144,000 = 136,000.
    r.skippedBytes = size - r.frames * FrameSize;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Both a stop and a failure abandon the parts; a failure keeps the message set by an earlier
    // step, if any.
    if (stopped) {
        parts.Abandon();
        r.result = SplitResult::Result::Cancelled;
        r.message = "stopped; the parts not complete were deleted";
    } else if (!ok) {
        parts.Abandon();
        r.result = SplitResult::Result::Failed;
    } else {
        r.result = SplitResult::Result::Completed;
    }
    return r;
}

} // namespace

// Uses the default rules with dry run, and its own buffers and stop flag, so a stop seen here
// reaches no other caller.
SplitResult PlanSplit(const std::string& input, FileServices& files) {
    SplitOptions options;
    options.dryRun = true;
    options.inputs = {input};
    SplitBuffers buffers;
    bool stopped = false;
    return SplitOne(options, input, files, buffers, stopped);
}

int RunSplit(const SplitOptions& options) {
    // The part-name template is checked once for all inputs, before any file is opened, and a
    // problem there is a usage error.
    const std::string problem = TemplateProblem(options.pattern, options.inputs, options.outputDir);
    if (!problem.empty()) {
        std::fprintf(stderr, "reeltune-cli split: %s\n", problem.c_str());
        return ExitUsage;
    }
    InstallStopSignals();
    Console console(options.quiet, false);
    SystemFileServices files;
    SplitBuffers buffers;
    SplitReport report(options, console);
    bool stopped = false;
    // Every input gets a result and a report entry, even after a stop, so the report lists them
    // all.
    for (const std::string& input : options.inputs) {
        SplitResult r;
        if (stopped || StopRequested()) {
            stopped = true;
            r.input = input;
            r.result = SplitResult::Result::Cancelled;
            r.message = "not started: stopped";
        } else {
            r = SplitOne(options, input, files, buffers, stopped);
        }
        report.Add(r);
    }
    int exitCode = report.ExitCode();
    // Also catches a stop that arrives after the last input has finished.
    if (stopped || StopRequested()) {
        exitCode = StoppedExitCode(exitCode);
    }
    report.End(exitCode);
    return exitCode;
}
