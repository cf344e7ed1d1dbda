#include "tests/support/runmodel.h"

#include "engine/dvlayout.h"
#include "engine/timecode.h"

#include <algorithm>

namespace testdv {

namespace {

constexpr std::int64_t F = dv::FrameSize;
constexpr std::int64_t W = dv::WindowSize;

// The frame test written out from the DV layout, apart from the program's own table-driven
// one, so that the model does not share a recognition fault with what it checks.
bool IsFrame(const std::uint8_t* frame) {
    for (int s = 0; s < 12; ++s) {
        for (int k = 0; k < 150; ++k) {
            int sct = 0;
            int dbn = 0;
            if (k >= 1 && k <= 2) { // subcode
                sct = 1;
                dbn = k - 1;
            } else if (k >= 3 && k <= 5) { // VAUX
                sct = 2;
                dbn = k - 3;
            } else if (k >= 6) { // one audio block, then 15 video blocks, nine times
                const int m = k - 6;
                sct = m % 16 == 0 ? 3 : 4;
                dbn = m % 16 == 0 ? m / 16 : 15 * (m / 16) + m % 16 - 1;
            }
            const std::uint8_t* block = frame + (s * 150 + k) * 80;
            if (block[1] >> 4 != s || block[0] >> 5 != sct || block[2] != dbn) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

RunModel::RunModel(std::span<const std::uint8_t> input, bool scan, RunMode mode,
                   std::int32_t startFrame, PatchOptions options)
    : input_(input), scan_(scan), mode_(mode), startFrame_(startFrame), options_(options) {
    const auto size = static_cast<std::int64_t>(input.size());
    if (!scan) {
        // One step per read of a frame; the first short read is the last step.
        for (std::int64_t i = 0;; ++i) {
            const bool whole = (i + 1) * F <= size;
            ends_.push_back(std::min((i + 1) * F, size));
            frames_.push_back(whole ? i * F : -1);
            if (!whole) {
                break;
            }
            badFrames_ += IsFrame(input.data() + i * F) ? 0 : 1;
        }
        return;
    }
    // Windows of two frames; each yields its first whole frame, if any, and moves past it.
    std::int64_t pos = 0;
    do {
        const std::int64_t d = std::min(W, size - pos);
        std::int64_t found = -1;
        for (std::int64_t o = 0; o <= std::min(F, d - F); ++o) {
            if (IsFrame(input.data() + pos + o)) {
                found = pos + o;
                break;
            }
        }
        pos = found >= 0 ? found + F : pos + F;
        frames_.push_back(found);
        ends_.push_back(std::min(pos, size));
    } while (pos < size);
}

std::int64_t RunModel::FramesAfter(int steps) const {
    return std::count_if(frames_.begin(), frames_.begin() + steps,
                         [](std::int64_t f) { return f >= 0; });
}

std::vector<std::uint8_t> RunModel::After(int steps) const {
    std::vector<std::uint8_t> bytes;
    const bool keepsBytes = mode_ == RunMode::InPlace || (mode_ == RunMode::Copy && scan_);
    if (mode_ == RunMode::InPlace) {
        bytes.assign(input_.begin(), input_.end());
    } else if (keepsBytes && steps > 0) {
        bytes.assign(input_.begin(), input_.begin() + ends_[static_cast<std::size_t>(steps - 1)]);
    }
    std::int32_t frameNumber = startFrame_;
    for (int k = 0; k < steps; ++k) {
        const std::int64_t f = frames_[static_cast<std::size_t>(k)];
        if (f < 0) {
            continue;
        }
        const std::string tc = FramesToTimecode(frameNumber++);
        if (keepsBytes) {
            dv::PatchFrameBytes(bytes.data() + f, tc, options_);
        } else { // the frame alone: restore, or a copy frame by frame
            bytes.insert(bytes.end(), input_.begin() + f, input_.begin() + f + F);
            dv::PatchFrameBytes(bytes.data() + bytes.size() - F, tc, options_);
        }
    }
    return bytes;
}

} // namespace testdv
