/*
 * Checks the Fix form's typed texts and turns valid choices into the fix library's request.
 * FixChoicesProblem is meant to pass first: FixRequestOf keeps the timecode as typed and reads the
 * recording text again without checking it.
 */
#include "tapewindow/fixform.h"

#include "engine/recordingtext.h"

namespace tapewindow {

JobResult FixChoicesProblem(const FixChoices& choices) {
    JobResult result;
    // An empty timecode is kept, not checked; the else-if chain reports only the first problem
    // found.
    if (!choices.timecode.empty() && !IsStrictTimecode(choices.timecode)) {
        result.detail =
            choices.timecode + " is not a timecode HH:MM:SS:FF from 00:00:00:00 to 23:59:59:24";
    } else if (choices.recording == RecordingChoice::Set &&
               !dv::ParseRecordingDate(choices.recordingText)) {
        result.detail =
            choices.recordingText + " is not a date and time YYYY-MM-DDTHH:MM:SS from 1975 to 2074";
    } else if (choices.recording == RecordingChoice::Shift &&
               !dv::ParseRecordingShift(choices.recordingText)) {
        result.detail = choices.recordingText + " is not an offset [+|-]SECONDS or "
                                                "[+|-][DAYSd]HH:MM:SS within 100 years";
    }
    // The result is refused only when a problem was written; otherwise it is left at its defaults.
    if (!result.detail.empty()) {
        result.failure = JobFailure::Refused;
    }
    return result;
}

FixRequest FixRequestOf(const FixChoices& choices) {
    FixRequest request;
    request.timecode = choices.timecode;
    request.aspect = choices.aspect;
    if (choices.recording == RecordingChoice::Set) {
        request.recordingDate = dv::ParseRecordingDate(choices.recordingText);
    } else if (choices.recording == RecordingChoice::Shift) {
        request.recordingShift = dv::ParseRecordingShift(choices.recordingText);
    }
    request.inPlace = choices.inPlace;
    // In place there are no copies, so the chosen folder is dropped.
    request.outputDir = choices.inPlace ? std::string() : choices.folder;
    request.badFrames = choices.badFrames;
    request.followContainer = choices.followContainer;
    return request;
}

} // namespace tapewindow
