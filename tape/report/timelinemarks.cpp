#include "tape/report/timelinemarks.h"

// The findings and the takes name their frames as info and split do; each flag goes to the
// column of its own frame, past the places before it that fail the frame test.

void AddColumn(FrameTimeline& timeline, const FrameRow& row, const dv::BlockStates& states) {
    if (row.passesTest) {
        timeline.Add(MarkOf(states));
    } else {
        timeline.AddFailed(MarkOf(states), row.place.offset);
    }
}

void MarkFindings(FrameTimeline& timeline, const FileReport& report) {
    for (const TimecodeBreak& b : report.breaks.items) {
        timeline.Flag(timeline.ColumnOf(b.place.frame, b.place.offset), MarkTimecodeBreak);
    }
    for (const RecordingJump& j : report.jumps.items) {
        timeline.Flag(timeline.ColumnOf(j.place.frame, j.place.offset), MarkRecordingJump);
    }
    for (std::size_t i = 1; i < report.aspects.items.size(); ++i) {
        timeline.Flag(timeline.ColumnOf(report.aspects.items[i].firstFrame), MarkAspectChange);
    }
}

void MarkTakes(FrameTimeline& timeline, const std::vector<TakeRow>& takes) {
    for (const TakeRow& take : takes) {
        timeline.Flag(timeline.ColumnOf(take.firstFrame), MarkTakeStart);
    }
}
