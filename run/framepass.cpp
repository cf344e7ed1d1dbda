#include "engine/dvframe.h"
#include "run/runcontext.h"

// Raw DV, frame by frame: frame i is the 144000 bytes at i * 144000. Every whole frame is
// patched and written, whether or not it passes the frame test; a partial tail is left alone.
PassEnd FramePass(RunContext& run) {
    for (std::int64_t i = 0;; ++i) {
        const std::int64_t position = i * FrameSize;
        if (run.files.Seek(run.input, position, SeekOrigin::Start) != position) {
            return PassEnd::WriteFailed;
        }
        const std::int64_t rc = run.files.Read(run.input, FrameBuffer.data(), FrameSize);
        if (rc < 0) {
            return PassEnd::ReadFailed;
        }
        const std::string tc = FramesToTimecode(run.frameNumber++);
        if (rc == FrameSize) {
            if (IsFrameAt(0)) {
                PatchRecognisedFrame(tc, 0, run.options);
            } else {
                run.window.FrameTestFailed(i, position);
                PatchFrame(tc, 0, run.options); // wherever its blocks say subcode or VAUX
            }
            if (run.inPlace) {
                if (run.files.Seek(run.input, position, SeekOrigin::Start) != position ||
                    !WriteAll(run, run.input, 0, FrameSize)) {
                    return PassEnd::WriteFailed;
                }
            } else if (!WriteAll(run, run.output, 0, FrameSize)) {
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
