/*
 * Counts each head's damaged video and audio blocks in a frame, grades a count into severity
 * steps, and maps timeline columns to whole-frame numbers. marks_ has a column per place read;
 * failed_ keeps only failing places, each with the count of whole frames before it, so the i-th
 * sits in column frame + i. The column lookups binary-search failed_, which is sorted only because
 * places arrive in file order.
 */
#include "tape/frametimeline.h"

#include "engine/dvlayout.h"

#include <algorithm>
#include <cstring>

Severity SeverityOf(int damaged, int total) {
    if (damaged <= 0) {
        return Severity::Clean;
    }
    // Compared in whole numbers: damaged / total against 1 %, 10 % and 50 %.
    if (damaged * 100 <= total) {
        return Severity::Slight;
    }
    if (damaged * 10 <= total) {
        return Severity::Some;
    }
    if (damaged * 2 <= total) {
        return Severity::Much;
    }
    return Severity::Lost;
}

FrameMark MarkOf(const dv::BlockStates& states) {
    static_assert(static_cast<int>(dv::BlockState::Good) == 0);
    static_assert(dv::BlocksPerFrame % sizeof(std::uint64_t) == 0);
    constexpr int Word = sizeof(std::uint64_t);
    int video[2] = {0, 0};
    int audio[2] = {0, 0};
    // Most frames of a tape are clean: eight good blocks are passed by in one look.
    for (int w = 0; w < dv::BlocksPerFrame; w += Word) {
        std::uint64_t eight;
        std::memcpy(&eight, states.data() + w, Word);
        // Zero only when every byte read is zero, which the static_assert ties to Good.
        if (eight == 0) {
            continue;
        }
        for (int i = w; i < w + Word; ++i) {
            if (states[i] == dv::BlockState::Good) {
                continue;
            }
            // Even sequences count under index 0, odd ones under 1.
            const int head = (i / dv::BlocksPerSequence) % 2;
            const std::uint8_t type = dv::SequenceLayout[i % dv::BlocksPerSequence].sectionType;
            // Blocks of any other section type count in neither.
            video[head] += type == dv::SctVideo ? 1 : 0;
            audio[head] += type == dv::SctAudio ? 1 : 0;
        }
    }
    FrameMark mark;
    mark.videoEven = static_cast<std::uint16_t>(video[0]);
    mark.videoOdd = static_cast<std::uint16_t>(video[1]);
    mark.audioEven = static_cast<std::uint8_t>(audio[0]);
    mark.audioOdd = static_cast<std::uint8_t>(audio[1]);
    return mark;
}

void FrameTimeline::AddFailed(const FrameMark& mark, std::int64_t offset) {
    // The whole frames so far are the columns minus the failing places. After three whole frames,
    // this place gets frame 3 and column 3.
    failed_.push_back({Frames() - static_cast<std::int64_t>(failed_.size()), offset});
    marks_.push_back(mark);
}

void FrameTimeline::Flag(std::int64_t column, FrameMarkFlag flag) {
    // A column out of range is ignored.
    if (column >= 0 && column < Frames()) {
        marks_[static_cast<std::size_t>(column)].flags |= flag;
    }
}

// A place lies after the whole frames before it and after the failing places before it.
std::int64_t FrameTimeline::ColumnOf(std::int64_t frame, std::int64_t offset) const {
    // The default offset puts every failing place of `frame` before it, so the whole frame 3 of
    // that example lands in column 4.
    const auto before = std::partition_point(failed_.begin(), failed_.end(), [&](const Failed& f) {
        return f.frame < frame || (f.frame == frame && f.offset < offset);
    });
    return frame + (before - failed_.begin());
}

std::size_t FrameTimeline::FailedBefore(std::int64_t column) const {
    // The i-th failing place is in column frame + i: the columns grow with i.
    std::size_t low = 0;
    std::size_t high = failed_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        // In the same example, column 3 gives 0 here (3 + 0 is not below 3), and column 4 gives 1,
        // so both are numbered 3.
        if (failed_[middle].frame + static_cast<std::int64_t>(middle) < column) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

std::int64_t FrameTimeline::NumberOf(std::int64_t column) const {
    return column - static_cast<std::int64_t>(FailedBefore(column));
}

bool FrameTimeline::FailsTest(std::int64_t column) const {
    const std::size_t i = FailedBefore(column);
    // Column 3 passes (3 + 0 == 3); column 4 gets i = 1, past the end, so it does not.
    return i < failed_.size() && failed_[i].frame + static_cast<std::int64_t>(i) == column;
}
