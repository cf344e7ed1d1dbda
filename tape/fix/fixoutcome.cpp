#include "tape/fix/fixfile.h"

FixResult NotRun(const std::string& input, const FixPlan& plan, bool dryRun) {
    FixResult r;
    r.input = input;
    r.output = plan.output;
    r.message = plan.message;
    r.failure = plan.failure;
    r.recording = plan.recording;
    switch (plan.action) {
    case FixPlan::Action::Skip:
        r.result = FixResult::Result::Skipped;
        break;
    case FixPlan::Action::Run:
        r.result = dryRun ? FixResult::Result::Planned : FixResult::Result::Failed;
        if (plan.replaces) {
            r.message = "replaces " + plan.output;
        }
        break;
    case FixPlan::Action::Refuse:
        r.result = FixResult::Result::Failed;
        break;
    }
    return r;
}

FixResult NotStarted(const FixRequest& request, const std::string& input) {
    FixResult r;
    r.input = input;
    r.output = request.inPlace ? input : OutputNameFor(request, input);
    r.result = FixResult::Result::Cancelled;
    r.failure = FixFailure::Stopped;
    r.message = "not started: stopped";
    return r;
}

FixReportOptions ReportOptions(const FixRequest& o, bool dryRun) {
    FixReportOptions r;
    r.mode = ModeName(o);
    r.inPlace = o.inPlace;
    r.timecode = o.timecode;
    r.aspect = AspectName(o.aspect);
    r.badFrames = BadFramesName(o.badFrames);
    r.force = o.force;
    r.skipExisting = o.skipExisting;
    r.dryRun = dryRun;
    r.followContainer = o.followContainer;
    r.ffmpegTimecode = o.ffmpegTimecode;
    r.recordingDate = o.recordingDate;
    r.recordingShift = o.recordingShift;
    return r;
}

FixFileReport FileReport(const FixResult& result) {
    FixFileReport r;
    r.input = result.input;
    r.output = result.output;
    r.result = result.result;
    r.message = result.message;
    r.warnings = result.warnings;
    r.frames = result.frames;
    r.ntscFrames = result.ntscFrames;
    r.bytes = result.bytes;
    r.seconds = result.seconds;
    r.badFrameCount = result.badFrameCount;
    for (const BadFrame& bad : result.frameTestFailures) {
        r.frameTestFailures.push_back({bad.frame, bad.offset});
    }
    r.container.asked = result.container.asked;
    r.container.problem = result.container.Problem();
    r.container.changes = result.container.changes;
    const RecordingPlan& plan = result.recording;
    r.recording.asked = plan.asked;
    r.recording.dated = plan.Dated();
    r.recording.firstBefore = plan.span.first;
    r.recording.shift = plan.shift;
    r.recording.datedFrames = result.datedFrames;
    r.recording.damagedPacks = result.damagedDatePacks;
    return r;
}
