#pragma once

// One processing run, from a click on Start to its outcome in the window.

#include "run/fileservices.h"
#include "run/runstate.h"
#include "run/runwindow.h"

#include <cstdint>
#include <functional>
#include <string>

// How a run ended, for a front end that reports it in its own way.
struct RunOutcome {
    enum class Result {
        NotRun,      // no regular file of the input name: nothing was done
        OpenFailed,  // the input could not be opened or the output not created
        Completed,   // the whole input was processed and the result is on the disk
        Cancelled,   // a cancel or close request stopped it after a step
        ReadFailed,  // reading the input failed; what was written so far is kept
        WriteFailed, // writing the result failed; a new output is deleted
    };
    Result result = Result::NotRun;
    std::int64_t frames = 0;           // frames handled
    std::int64_t ntscFrames = 0;       // whole 525/60 frames a searched input held, left out
    std::int64_t datedFrames = 0;      // with a recording shift: frames whose dates moved
    std::int64_t damagedDatePacks = 0; // and date or time packs left as they were
    std::string outputName;            // empty in place
    std::string message;               // the error dialog's text, if one was shown
};

// Chooses the output name of a copy or restore run, once the input is open: the window asks
// in its save dialog; a front end without dialogs names the file itself. No file may be left
// under the name chosen: the result takes it only at the end, and never replaces a file.
using OutputChooser = std::function<std::string(const std::string& inputName, bool restore)>;

// The Start button's click: starts a run and returns when it has completed, or, while a run
// is in progress, records a cancel request for it. The save dialog chooses the output.
void ButtonStartClick(RunWindow& window, FileServices& files);

// The same click with the output chosen by `chooseOutput`; returns how the run ended (NotRun
// also for a click that only asked a run in progress to stop).
RunOutcome ButtonStartClick(RunWindow& window, FileServices& files,
                            const OutputChooser& chooseOutput);
