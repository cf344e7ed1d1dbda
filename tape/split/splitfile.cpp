/*
 * Splits one DV input into parts. FrameWalk steps through the file, CutFinder decides which frames
 * start a part, and PartWriter writes them while filling the SplitResult. A frame that CutFinder
 * holds is copied into buffers.held and placed before the next frame, so parts still get frames in
 * file order. A failure or a stop abandons the parts.
 */
#include "tape/split/splitfile.h"

#include "run/filenames.h"
#include "tape/read/framewalk.h"
#include "tape/read/openinput.h"
#include "tape/read/rawsystem.h"
#include "tape/split/splitparts.h"

#include <cerrno>
#include <chrono>
#include <cstring>

using dv::FrameSize;

namespace {

struct HeldFrame {
    SplitFrame facts;
    std::int64_t offset = 0;
};

} // namespace

SplitResult SplitFile(const SplitRequest& request, FileServices& files, SplitBuffers& buffers,
                      const TapeContext& context) {
    const SplitSettings& options = request.settings;
    const std::string& input = request.input;
    bool stopped = false;
    SplitResult r;
    r.input = input;
    std::string problem;
    const FileHandle file = OpenInput(files, input, problem);
    if (file == InvalidFile) {
        // errno is read at once, before other calls can change it; a file that does not exist
        // reports ENOENT.
        const int error = errno;
        r.message = problem;
        r.failedFile = input;
        r.systemError = files.FileExists(input) ? error : ENOENT;
        return r;
    }
    const std::int64_t size = FileSize(files, file);
    const bool searched = !IsRawDvName(input);
    // Only a raw-named input is checked for 525-line material, which is refused before any part is
    // written.
    if (!searched && StartsAs525(files, file, size)) {
        files.Close(file);
        r.system525 = true;
        r.message = Refused525;
        return r;
    }
    const auto start = std::chrono::steady_clock::now();
    PartWriter parts(options, files, r, buffers.join.get());
    CutFinder cuts(options.at, options.gapSeconds);
    HeldFrame held;
    bool ok = true;
    FrameWalk walk(files, file, size,
                   searched ? FrameWalk::Mode::Searched : FrameWalk::Mode::InStep);
    const FrameWalk::End end = walk.Run([&](const WalkStep& step) {
        if (context.Stopped()) {
            stopped = true;
            return false;
        }
        r.bytes = step.position + step.covered;
        // A raw file's 144000 bytes that fail the frame test, or a searched window's
        // beginnings of frames that are not whole.
        const int broken =
            searched ? step.rejectedCount : (!step.recognised && step.frame == 0 ? 1 : 0);
        if (step.passedBy > 0) {
            r.Warn({TapeWarning::Kind::OutOfStep, input, step.position, step.passedBy});
        }
        if (context.Watched()) {
            context.Report({r.bytes, size, r.frames});
        }
        // Each broken place moves both the part's tally and CutFinder's count on, so a timecode
        // after broken frames still counts on.
        for (int i = 0; i < broken; ++i) {
            parts.NoteBroken();
            cuts.Broken();
        }
        // An unrecognised step keeps the walk going without feeding CutFinder.
        if (!step.recognised) {
            return true;
        }
        const std::uint8_t* frame = step.data + step.frame;
        const std::int64_t offset = step.position + step.frame;
        const SplitFrame facts = ReadSplitFrame(frame);
        const CutFinder::Fed fed = cuts.Feed(facts);
        // The held frame is placed first, so it comes before the current frame.
        if (fed.heldDecided) {
            ok = parts.Place(buffers.held.get(), held.facts, held.offset, fed.heldReasons);
        }
        if (ok && fed.hold) {
            // The copy is what Place reads when the held frame is decided on a later step.
            std::memcpy(buffers.held.get(), frame, FrameSize);
            held = {facts, offset};
        } else if (ok) {
            ok = parts.Place(frame, facts, offset, fed.reasons);
        }
        return ok;
    });
    // A frame still held when the walk ends normally gets Finish's reasons, in which its timecode
    // no longer counts.
    if (ok && !stopped && cuts.Holding()) {
        ok = parts.Place(buffers.held.get(), held.facts, held.offset, cuts.Finish());
    }
    files.Close(file);
    if (end == FrameWalk::End::ReadFailed) {
        r.message = "cannot read " + input;
        r.failedFile = input;
        r.systemError = errno;
        ok = false;
    } else if (ok && !stopped && r.frames == 0) {
        r.message = "no whole DV frame in " + input;
        ok = false;
    }
    if (ok && !stopped) {
        ok = parts.Finish();
    }
    // Every byte outside a placed frame counts as skipped, broken frames and gaps included.
    r.skippedBytes = size - r.frames * FrameSize;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (stopped) {
        // Both a stop and a failure abandon the parts; only a stop is reported as cancelled.
        parts.Abandon();
        r.result = TapeResult::Cancelled;
        r.message = "stopped; the parts not complete were deleted";
    } else if (!ok) {
        parts.Abandon();
        r.result = TapeResult::Failed;
    } else {
        r.result = TapeResult::Completed;
    }
    return r;
}
