#pragma once

#include "engine/framedamage.h"

#include <cstdint>
#include <vector>

// The whole tape at a glance: for every frame read, how much of its picture and its sound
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

// Columns and frame numbers: the timeline has a column for every place the examination read,
// in file order, where info, split and the tables number only the whole frames, those that
// pass the frame test. A place that fails it (a zero frame a capture program wrote for one it
// lost) takes a column of its own and is named by the number of the whole frame after it.
class FrameTimeline {
public:
    // The next whole frame's counts.
    void Add(const FrameMark& mark) { marks_.push_back(mark); }
    // The next place's counts, that fails the frame test, at byte `offset` of the file.
    void AddFailed(const FrameMark& mark, std::int64_t offset);
    void Flag(std::int64_t column, FrameMarkFlag flag);
    void Clear() {
        marks_.clear();
        failed_.clear();
    }

    // Columns: one for every place read.
    std::int64_t Frames() const { return static_cast<std::int64_t>(marks_.size()); }
    // What the marks take in memory, room for the next ones included.
    std::int64_t HeldBytes() const {
        return static_cast<std::int64_t>(marks_.capacity() * sizeof(FrameMark) +
                                         failed_.capacity() * sizeof(Failed));
    }
    const FrameMark& At(std::int64_t column) const {
        return marks_[static_cast<std::size_t>(column)];
    }

    // The column of whole frame `frame`; with the `offset` of a place, that place's column,
    // even one that fails the frame test.
    std::int64_t ColumnOf(std::int64_t frame, std::int64_t offset = INT64_MAX) const;
    // The number info gives the place in `column` (a failing place: the next whole frame's),
    // and whether it fails the frame test.
    std::int64_t NumberOf(std::int64_t column) const;
    bool FailsTest(std::int64_t column) const;

private:
    // How many of the columns before `column` hold places that fail the frame test.
    std::size_t FailedBefore(std::int64_t column) const;

    // A place that fails the frame test: the whole frames before it, and where it lies. Only
    // these are kept (16 bytes each), so a tape without lost frames costs nothing more.
    struct Failed {
        std::int64_t frame;
        std::int64_t offset;
    };
    std::vector<FrameMark> marks_;
    std::vector<Failed> failed_;
};
