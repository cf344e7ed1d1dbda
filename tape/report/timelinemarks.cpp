#include "tape/report/timelinemarks.h"

void MarkFindings(FrameTimeline& timeline, const FileReport& report) {
    for (const TimecodeBreak& b : report.breaks.items) {
        timeline.Flag(b.place.frame, MarkTimecodeBreak);
    }
    for (const RecordingJump& j : report.jumps.items) {
        timeline.Flag(j.place.frame, MarkRecordingJump);
    }
    for (std::size_t i = 1; i < report.aspects.items.size(); ++i) {
        timeline.Flag(report.aspects.items[i].firstFrame, MarkAspectChange);
    }
}

void MarkTakes(FrameTimeline& timeline, const std::vector<TakeRow>& takes) {
    for (const TakeRow& take : takes) {
        timeline.Flag(take.firstFrame, MarkTakeStart);
    }
}
