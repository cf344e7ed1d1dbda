#include "engine/dvframe.h"
#include "run/runcontext.h"

namespace {

// Writes the frame in FrameBuffer back where it was read from (in place) or to the output.
bool WriteFrame(RunContext& run, std::int64_t position) {
    if (run.inPlace) {
        return SeekInput(run, position) && WriteInput(run, 0, FrameSize);
    }
    return WriteAll(run, run.output, 0, FrameSize);
}

} // namespace

// Raw DV, frame by frame: frame i is the 144000 bytes at i * 144000. Every whole frame is
// patched and written; one that fails the frame test is handled as the window answers for it.
// A partial tail is left alone.
PassEnd FramePass(RunContext& run) {
    for (std::int64_t i = 0;; ++i) {
        const std::int64_t position = i * FrameSize;
        if (!SeekInput(run, position)) {
            return PassEnd::WriteFailed;
        }
        const std::int64_t rc = ReadInput(run, 0, FrameSize);
        if (rc < 0) {
            return PassEnd::ReadFailed;
        }
        const std::string tc = FramesToTimecode(run.frameNumber++);
        if (rc == FrameSize) {
            bool write = true;
            if (IsFrameAt(0)) {
                PatchRecognisedFrame(tc, 0, run.options);
                MoveRecording(run, 0, true);
            } else {
                switch (run.window.FrameTestFailed(i, position)) {
                case FrameTestAnswer::Patch:
                    PatchFrame(tc, 0, run.options); // wherever its blocks say subcode or VAUX
                    MoveRecording(run, 0, false);
                    break;
                case FrameTestAnswer::Unchanged:
                    write = !run.inPlace; // in place the file already holds it as it is
                    break;
                case FrameTestAnswer::Stop:
                    run.window.SetButtonStartTag(rsCancelRequested);
                    return PassEnd::Completed;
                }
            }
            if (write && !WriteFrame(run, position)) {
                return PassEnd::WriteFailed;
            }
            ++run.count;
        }
        const bool stop = FinishStep(run, i, position + FrameSize);
        if (rc < FrameSize || stop) {
            return PassEnd::Completed;
        }
    }
}
