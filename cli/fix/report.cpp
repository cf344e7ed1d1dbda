#include "cli/fix/report.h"

FixReportOptions ReportOptions(const FixOptions& o) {
    FixReportOptions r;
    r.mode = ModeName(o);
    r.inPlace = o.inPlace;
    r.timecode = o.timecode;
    r.aspect = AspectName(o.aspect);
    r.badFrames = BadFramesName(o.badFrames);
    r.force = o.force;
    r.skipExisting = o.skipExisting;
    r.dryRun = o.dryRun;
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

void ReportLine(Console& console, const FixReportOptions& options, const FixFileReport& report) {
    const std::string line = FixFileLine(options, report, Printable);
    if (report.Ok()) {
        console.Note(line);
    } else {
        console.Failure(line);
    }
    for (const std::string& warning : FixWarningLines(report, Printable)) {
        console.Warning(warning);
    }
}
