/*
 * Works out, before anything is written, how far one input's recording dates move and whether
 * every moved date stays in the years a tape holds. PlanRecording scans the file's dates once;
 * MoveReported copies the result into the report's form.
 */
#include "tape/fix/fixrecording.h"

#include "engine/recordingdate.h"
#include "engine/recordingtext.h"
#include "run/filenames.h"
#include "tape/read/rawsystem.h"

RecordingPlan PlanRecording(const FixRequest& options, FileServices& files,
                            const std::string& input) {
    RecordingPlan plan;
    if (!options.MovesRecording()) {
        return plan;
    }
    // A raw 525/60 file is refused whole: its bytes, read as 625/50 packs, hold no dates.
    if (IsRawDvName(input) && StartsAs525(files, input)) {
        return plan;
    }
    plan.asked = true;
    const bool searched = options.restore || !IsRawDvName(input);
    plan.span = ScanRecordingDates(files, input, searched);
    if (plan.span.readFailed) {
        return plan; // the run itself says what it cannot read
    }
    if (!plan.span.Dated()) {
        return plan;
    }
    // With --recording-date the shift is the target minus the first dated frame: a first date of
    // 1000 and a target of 4600 give 3600. Otherwise it is the given shift, or 0.
    plan.shift = options.recordingDate ? *options.recordingDate - plan.span.first
                                       : options.recordingShift.value_or(0);
    if (!plan.span.Carries(plan.shift)) {
        // If the earliest date stays in range after the shift, then the latest is the one pushed
        // out, so that is the date named.
        const std::int64_t outside =
            dv::Carried(plan.span.earliest + plan.shift) ? plan.span.latest : plan.span.earliest;
        plan.refusal = "moving the recording dates by " + dv::ShiftText(plan.shift) + " takes " +
                       dv::RecordingText(outside) + " to " +
                       dv::RecordingText(outside + plan.shift) +
                       ", outside the years a tape carries (1975 to 2074); nothing was written";
    }
    return plan;
}

FixRecordingMove MoveReported(const RecordingPlan& plan) {
    FixRecordingMove move;
    move.asked = plan.asked;
    move.dated = plan.Dated();
    move.firstBefore = plan.span.first;
    move.shift = plan.shift;
    return move;
}
