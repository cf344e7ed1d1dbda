#include "tapewindow/examinejob.h"

#include "engine/framedamage.h"
#include "run/systemfileservices.h"
#include "tape/examine/examinefile.h"
#include "tape/report/examinetext.h"
#include "tape/report/takerows.h"
#include "tape/report/timelinemarks.h"
#include "tape/split/splitfile.h"

#include <cerrno>
#include <cstring>
#include <thread>

namespace tapewindow {
namespace {

// Why the file could not be examined, from the outcome alone.
void Fail(FileRow& row, const ExamineOutcome& outcome) {
    row.status = FileStatus::Failed;
    if (outcome.report.system525) {
        row.reason = FailReason::System525;
    } else if (outcome.systemError == ENOENT) {
        row.reason = FailReason::Removed;
    } else if (outcome.systemError != 0) {
        row.reason = FailReason::Unreadable;
        row.systemReason = std::strerror(outcome.systemError);
    } else if (outcome.report.frames == 0 ||
               outcome.report.failedTest.total == outcome.report.frames) {
        // Not one frame passes the frame test: not a tape at all.
        row.reason = FailReason::NotDv;
    } else {
        row.reason = FailReason::Unreadable;
    }
}

} // namespace

void ExamineRow(FileRow& row, FileServices& files, const TapeContext& context) {
    row.status = FileStatus::Examining;
    row.timeline.Clear();
    row.offsets.Clear();
    row.takes.clear();
    // The takes as split --dry-run finds them, read beside the examination on a thread of
    // their own (with file services of their own), so that a row costs about what info does.
    SplitResult plan;
    std::thread takes([&] {
        SplitRequest split;
        split.input = row.path;
        split.settings.dryRun = true;
        SplitBuffers buffers;
        SystemFileServices splitFiles;
        plan = SplitFile(split, splitFiles, buffers, context);
    });
    const ExamineOutcome outcome =
        Examine(ExamineRequest{row.path}, files, context, [&](const FrameRow& frame) {
            AddColumn(row.timeline, frame, *frame.states);
            row.offsets.Add(frame.place.offset);
        });
    takes.join();
    if (outcome.result == TapeResult::Cancelled) {
        row.status = FileStatus::Stopped;
        return;
    }
    // A 525/60 file reads through, but none of it is a 625/50 frame this program handles.
    if (outcome.result == TapeResult::Failed || outcome.report.system525) {
        Fail(row, outcome);
        return;
    }
    const FileReport& report = outcome.report;
    row.frames = report.frames;
    row.damagedFrames = outcome.damage.damagedFrames;
    row.timecodeBreaks = report.breaks.total;
    row.recordedFirst = RecordingText(report.firstFrame);
    row.recordedLast = RecordingText(report.lastFrame);
    MarkFindings(row.timeline, report);

    if (plan.result == TapeResult::Cancelled) {
        row.status = FileStatus::Stopped;
        return;
    }
    row.takes = TakeRowsOf(plan, files);
    MarkTakes(row.timeline, row.takes);
    row.status = FileStatus::Done;
    row.percent = 100;
}

} // namespace tapewindow
