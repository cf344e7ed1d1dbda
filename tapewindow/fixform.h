#pragma once

#include "tape/fix/fixrequest.h"
#include "tapewindow/jobresult.h"

#include <string>

// "Fix…" apart from its widgets: the choices it asks (the command line's --timecode, --aspect,
// --recording-date or --recording-shift, --output-dir or --in-place, --bad-frames) and the
// request they make.
namespace tapewindow {

enum class RecordingChoice { Keep, Set, Shift };

struct FixChoices {
    std::string timecode; // HH:MM:SS:FF; empty: kept
    AspectChoice aspect = AspectChoice::Unchanged;
    RecordingChoice recording = RecordingChoice::Keep;
    std::string
        recordingText; // the date YYYY-MM-DDTHH:MM:SS, or the shift, as the command line reads them
    bool inPlace = false;
    std::string folder; // the copies' folder; empty: beside each input
    BadFrames badFrames = BadFrames::Stop;
    bool followContainer = false;
};

// Why the choices make no request, refused in the command line's words (a timecode a tape
// cannot hold, a date or shift it cannot read); done when they make one.
JobResult FixChoicesProblem(const FixChoices& choices);

// The request of choices that make one.
FixRequest FixRequestOf(const FixChoices& choices);

} // namespace tapewindow
