#include "engine/dvframe.h"
#include "run/runcontext.h"

#include <algorithm>

namespace {

// Where a window of the input at `pos` begins in FrameBuffer when it is moved to the front:
// at its own page offset, so that the page cache and the buffer split its pages alike.
std::int64_t FrontFor(std::int64_t pos) {
    return pos % FrameBufferAlignment;
}

// Writes what a window at `base` of FrameBuffer that held a frame at `o` contributes to the
// result.
bool WriteFrameWindow(RunContext& run, std::int64_t pos, std::int64_t base, std::int64_t d,
                      std::int64_t o) {
    if (run.restore) { // the frame alone
        return WriteAll(run, run.output, base + o, FrameSize);
    }
    if (run.inPlace) { // the window as read, now holding the patched frame
        return SeekInput(run, pos) && WriteInput(run, base, d);
    }
    return WriteAll(run, run.output, base, o + FrameSize); // everything up to the frame's end
}

} // namespace

// Any file, searched for frames in windows of two frames; a window yields at most one frame.
// Copy mode passes every other byte through, in place leaves it alone, restore drops it.
// Every window reads once, for what it does not hold yet, so no byte is read twice
// and a failing disk ends the pass at the same window. The bytes of a window beyond where the
// next begins, already read and left as they were, stay where they are as the front of the
// next window; only the frame is ever changed, and in place the window has just been written
// back, so they are the bytes the file holds.
PassEnd ScanPass(RunContext& run) {
    std::int64_t pos = 0;
    std::int64_t base = 0; // where the window at pos begins in FrameBuffer
    std::int64_t kept = 0; // bytes of the input from pos already there
    for (;;) {
        if (base + WindowSize > FrameBufferSize) { // no room to read the rest of the window
            const std::int64_t front = FrontFor(pos);
            std::copy_n(FrameBuffer.begin() + base, kept, FrameBuffer.begin() + front);
            base = front;
        }
        std::uint8_t* const window = FrameBuffer.data() + base;
        const std::int64_t readAt = pos + kept;
        if (!SeekInput(run, readAt)) {
            return PassEnd::WriteFailed;
        }
        const std::int64_t rc = ReadInput(run, base + kept, WindowSize - kept);
        if (rc < 0) {
            return PassEnd::ReadFailed;
        }
        const std::int64_t d = kept + rc;
        const std::string tc = FramesToTimecode(run.frameNumber);
        const dv::WindowFind found = dv::SearchWindow(window, d);
        const std::int64_t o = found.frame;
        std::int64_t advance = FrameSize;
        // 525/60 frames are no frames to this run; it only counts those it passes by.
        run.ntscFrames += found.ntscFrames;
        if (o >= 0) {
            ++run.count;
            ++run.frameNumber;
            PatchRecognisedFrame(tc, base + o, run.options);
            MoveRecording(run, base + o, true);
            if (!WriteFrameWindow(run, pos, base, d, o)) {
                return PassEnd::WriteFailed;
            }
            advance = o + FrameSize;
        } else if (!run.restore && !run.inPlace &&
                   !WriteAll(run, run.output, base, std::min(d, FrameSize))) {
            return PassEnd::WriteFailed;
        }
        kept = std::max<std::int64_t>(d - advance, 0);
        base += advance;
        pos += advance;
        const bool stop = FinishStep(run, run.count, pos);
        if (pos >= run.size || stop) {
            return PassEnd::Completed;
        }
    }
}
