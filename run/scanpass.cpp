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

} // namespace

// Any file, searched for frames in windows of two frames; a window yields at most one frame.
// Copy mode passes every other byte through, in place leaves it alone, restore drops it.
PassEnd ScanPass(RunContext& run) {
    std::int64_t pos = 0;
    for (;;) {
        if (run.files.Seek(run.input, pos, SeekOrigin::Start) != pos) {
            return PassEnd::WriteFailed;
        }
        const std::int64_t d = run.files.Read(run.input, FrameBuffer.data(), WindowSize);
        if (d < 0) {
            return PassEnd::ReadFailed;
        }
        const std::string tc = FramesToTimecode(run.frameNumber);
        const std::int64_t o = dv::FindFrame(FrameBuffer.data(), d);
        std::int64_t advance = FrameSize;
        if (o >= 0) {
            ++run.count;
            ++run.frameNumber;
            PatchFrame(tc, o, run.options);
            if (!WriteFrameWindow(run, pos, d, o)) {
                return PassEnd::WriteFailed;
            }
            advance = o + FrameSize;
        } else if (!run.restore && !run.inPlace &&
                   !WriteAll(run, run.output, 0, std::min(d, FrameSize))) {
            return PassEnd::WriteFailed;
        }
        pos += advance;
        const bool stop = FinishStep(run, run.count, pos);
        if (pos >= run.size || stop) {
            return PassEnd::Completed;
        }
    }
}
