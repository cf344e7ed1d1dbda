/*
 * Builds one pass's index by walking its file once and keeping a record, with its damage, of each
 * recognised frame. If an in-step pass has kept no frame yet and meets an unrecognised 525/60
 * frame, the walk ends with ntsc set. Tape counts are mended over all the records once the walk is
 * done.
 */
#include "tape/merge/passindex.h"

#include "engine/framedamage.h"
#include "engine/framerecognition.h"
#include "tape/read/framewalk.h"
#include "tape/read/testedframe.h"

namespace tape {

PassIndex IndexPass(FileServices& files, FileHandle file, std::int64_t size, bool searched,
                    const std::atomic<bool>& stop, std::atomic<std::int64_t>& position) {
    PassIndex index;
    index.frames.reserve(static_cast<std::size_t>(size / dv::FrameSize + 1));
    dv::BlockStates states{};
    FrameWalk walk(files, file, size,
                   searched ? FrameWalk::Mode::Searched : FrameWalk::Mode::InStep);
    TestedFrame tested;
    tested.states = &states;
    walk.SetFrameTest(TestedFrame::Test, &tested);
    const FrameWalk::End end = walk.Run([&](const WalkStep& step) {
        if (stop.load(std::memory_order_relaxed)) {
            index.stopped = true;
            return false;
        }
        // The progress line follows the end of the bytes this step covers, not its start.
        position.store(step.position + step.covered, std::memory_order_relaxed);
        if (step.passedBy > 0 && index.outOfStep.size() < TapeOutcome::MaxWarnings) {
            index.outOfStep.push_back(
                {TapeWarning::Kind::OutOfStep, {}, step.position, step.passedBy});
        }
        if (step.frame < 0 || !step.recognised) {
            // A 525/60 frame is not a damaged 625/50 one: the pass is of another system.
            if (index.frames.empty() && !searched && step.length >= dv::NtscFrameSize &&
                dv::IsNtscFrameStart(step.data)) {
                index.ntsc = true;
                return false;
            }
            return true;
        }
        const std::uint8_t* frame = step.data + step.frame;
        // The frame test's damage is reused only when it ran on these very bytes; otherwise
        // RecordFrame gets null.
        index.frames.push_back(RecordFrame(frame, step.position + step.frame, states,
                                           frame == tested.frame ? &tested.damage : nullptr));
        return true;
    });
    // Ending early for a stop or a 525/60 frame leaves readFailed false, since the walk then
    // returns Completed.
    index.readFailed = end == FrameWalk::End::ReadFailed;
    MendTapeCounts(index.frames.data(), static_cast<std::int64_t>(index.frames.size()));
    return index;
}

} // namespace tape
