#include "engine/dvframe.h"
#include "run/runcontext.h"

#include <algorithm>

namespace {

// Writes what a window that held a frame at `o` contributes to the result.
bool WriteFrameWindow(RunContext& run, std::int64_t pos, std::int64_t d, std::int64_t o) {
    if (run.restore) { // the frame alone
        return WriteAll(run, run.output, o, FrameSize);
    }
    if (run.inPlace) { // the window as read, now holding the patched frame
        return run.files.Seek(run.input, pos, SeekOrigin::Start) == pos &&
               WriteAll(run, run.input, 0, d);
    }
    return WriteAll(run, run.output, 0, o + FrameSize); // everything up to the frame's end
}

// The bytes of the window beyond `advance`, already read and left as they were, become the
// front of the next window; returns how many they are. Only the frame is ever changed, and
// in place the window has just been written back, so these are the bytes the file holds.
std::int64_t KeepTail(std::int64_t advance, std::int64_t d) {
    if (d <= advance) {
        return 0;
    }
    std::copy(FrameBuffer.begin() + advance, FrameBuffer.begin() + d, FrameBuffer.begin());
    return d - advance;
}

} // namespace

// Any file, searched for frames in windows of two frames; a window yields at most one frame.
// Copy mode passes every other byte through, in place leaves it alone, restore drops it.
// Every window seeks and reads once, for what it does not hold yet, so no byte is read twice
// and a failing disk ends the pass at the same window.
PassEnd ScanPass(RunContext& run) {
    std::int64_t pos = 0;
    std::int64_t kept = 0; // bytes of the input from pos already at the front of FrameBuffer
    for (;;) {
        const std::int64_t readAt = pos + kept;
        if (run.files.Seek(run.input, readAt, SeekOrigin::Start) != readAt) {
            return PassEnd::WriteFailed;
        }
        const std::int64_t rc =
            run.files.Read(run.input, FrameBuffer.data() + kept, WindowSize - kept);
        if (rc < 0) {
            return PassEnd::ReadFailed;
        }
        const std::int64_t d = kept + rc;
        const std::string tc = FramesToTimecode(run.frameNumber);
        const std::int64_t o = dv::FindFrame(FrameBuffer.data(), d);
        std::int64_t advance = FrameSize;
        // 525/60 frames are no frames to this run; it only counts those it passes by.
        run.ntscFrames += dv::CountNtscFrames(FrameBuffer.data(), o >= 0 ? o : advance, d);
        if (o >= 0) {
            ++run.count;
            ++run.frameNumber;
            PatchRecognisedFrame(tc, o, run.options);
            MoveRecording(run, o, true);
            if (!WriteFrameWindow(run, pos, d, o)) {
                return PassEnd::WriteFailed;
            }
            advance = o + FrameSize;
        } else if (!run.restore && !run.inPlace &&
                   !WriteAll(run, run.output, 0, std::min(d, FrameSize))) {
            return PassEnd::WriteFailed;
        }
        kept = KeepTail(advance, d);
        pos += advance;
        const bool stop = FinishStep(run, run.count, pos);
        if (pos >= run.size || stop) {
            return PassEnd::Completed;
        }
    }
}
