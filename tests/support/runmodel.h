#pragma once

#include "engine/framepatch.h"

#include <cstdint>
#include <span>
#include <vector>

namespace testdv {

enum class RunMode { Copy, Restore, InPlace };

// What a run should do with an input, worked out step by step straight from the frame test,
// without the run's own search: where each step ends in the input and which frame it patches.
// Tests compare the run with it after any number of steps, so a cancel, a close or a fault at
// step k can be checked against exactly the first k steps.
class RunModel {
public:
    // `scan`: the signature scan pass (any file, or restore mode); otherwise frame by frame.
    RunModel(std::span<const std::uint8_t> input, bool scan, RunMode mode, std::int32_t startFrame,
             PatchOptions options);

    int Steps() const { return static_cast<int>(frames_.size()); }
    // Frames written by the first `steps` steps.
    std::int64_t FramesAfter(int steps) const;
    // Start of the frame that step `step` (from 0) patches, or -1.
    std::int64_t FrameOfStep(int step) const { return frames_[static_cast<std::size_t>(step)]; }
    // Whole frames of the frame pass that fail the frame test: one error dialog each.
    int BadFrames() const { return badFrames_; }

    // The output (copy, restore) or the input (in place) after the first `steps` steps.
    std::vector<std::uint8_t> After(int steps) const;
    std::vector<std::uint8_t> Result() const { return After(Steps()); }

private:
    std::span<const std::uint8_t> input_;
    bool scan_;
    RunMode mode_;
    std::int32_t startFrame_;
    PatchOptions options_;
    std::vector<std::int64_t> ends_;   // input position reached by each step
    std::vector<std::int64_t> frames_; // frame each step patches, -1 for none
    int badFrames_ = 0;
};

} // namespace testdv
