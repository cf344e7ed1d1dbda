/*
 * Builds the FixResult for inputs that never reach the run, and maps a request onto the report's
 * options. NotRun copies the planner's decision, NotStarted marks a file left after a stop, and
 * ReportOptions turns the enum choices into the names the report prints.
 */
#include "tape/fix/fixfile.h"

FixResult NotRun(const std::string& input, const FixPlan& plan, bool dryRun) {
    FixResult r;
    r.input = input;
    r.output = plan.output;
    r.message = plan.message;
    r.failure = plan.failure;
    switch (plan.action) {
    case FixPlan::Action::Skip:
        r.result = FixResult::Result::Skipped;
        break;
    case FixPlan::Action::Run:
        // Only a file that would run has a move of its dates to show; a skipped or refused
        // one shows why alone.
        r.recording = MoveReported(plan.recording);
        // Outside a dry run, a file planned to run that ends up here did not run, so it counts as
        // failed; in a dry run it is only Planned.
        r.result = dryRun ? FixResult::Result::Planned : FixResult::Result::Failed;
        // A plan to run has an empty message, so this only adds the name it would overwrite.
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
