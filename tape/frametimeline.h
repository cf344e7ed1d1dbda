#pragma once

#include "engine/framedamage.h"

#include <cstdint>
#include <vector>

// The whole tape at a glance: for every whole frame, how much of its picture and its sound
// each head left damaged, and what starts there. Eight bytes a frame, so that a three-hour
// tape (270,000 frames) is held in about 2 MB by the window and the report alike.

// The two heads of a deck write alternate DIF sequences: a clogged head damages the even
// ones or the odd ones.
inline constexpr int VideoBlocksPerHead = 6 * 135; // 6 sequences of 135 video blocks
inline constexpr int AudioBlocksPerHead = 6 * 9;

enum FrameMarkFlag : std::uint8_t {
    MarkTakeStart = 1,
    MarkTimecodeBreak = 2,
    MarkRecordingJump = 4,
    MarkAspectChange = 8,
};

struct FrameMark {
    std::uint16_t videoEven = 0; // damaged video blocks in the even sequences
    std::uint16_t videoOdd = 0;
    std::uint8_t audioEven = 0; // damaged or suspect audio blocks
    std::uint8_t audioOdd = 0;
    std::uint8_t flags = 0; // FrameMarkFlag
    std::uint8_t unused = 0;
};
static_assert(sizeof(FrameMark) == 8);

// How much of a head's blocks are damaged, in the steps the timeline shows.
enum class Severity : std::uint8_t {
    Clean,
    Slight, // at most 1 %: a dropout the eye may miss
    Some,   // at most 10 %
    Much,   // at most 50 %
    Lost,   // more than half
};
inline constexpr int SeveritySteps = 5;
Severity SeverityOf(int damaged, int total);

// The counts of one frame from its blocks' states.
FrameMark MarkOf(const dv::BlockStates& states);

class FrameTimeline {
public:
    void Add(const FrameMark& mark) { marks_.push_back(mark); }
    void Flag(std::int64_t frame, FrameMarkFlag flag);
    void Clear() { marks_.clear(); }

    std::int64_t Frames() const { return static_cast<std::int64_t>(marks_.size()); }
    // What the marks take in memory, room for the next ones included.
    std::int64_t HeldBytes() const {
        return static_cast<std::int64_t>(marks_.capacity() * sizeof(FrameMark));
    }
    const FrameMark& At(std::int64_t frame) const {
        return marks_[static_cast<std::size_t>(frame)];
    }

private:
    std::vector<FrameMark> marks_;
};
