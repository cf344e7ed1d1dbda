#pragma once

#include "tape/outcome.h"
#include "tapewindow/texts.h"

#include <string>

// How a job of the window ended, typed, so that each toolkit chooses its dialog from the kind
// and shows the one text composed here from the table of texts.
namespace tapewindow {

enum class JobFailure {
    None,        // done
    Stopped,     // cancelled: only finished results are left
    NotDv,       // the input holds no whole 625/50 DV frame
    System525,   // the input is 525/60 DV
    Removed,     // the input is no longer on the disk
    CannotRead,  // reading the input failed
    CannotWrite, // creating, writing or renaming an output failed
    Refused,     // an output's name is taken, or the names cannot be made: nothing written
    NoCutRule,   // a split asked with no rule to cut at
};

struct JobResult {
    JobFailure failure = JobFailure::None;
    std::string file;         // the file the failure is about; empty if none
    std::string systemReason; // the system's own words, where it gave any
    std::string detail;       // the tape library's sentence, shown after the kind

    bool Done() const { return failure == JobFailure::None; }
};

// The result of an operation on `input`: the kind from the outcome's fields, never from its
// message's text (which only follows as the detail).
JobResult JobResultOf(const TapeOutcome& outcome, const std::string& input);

// The failure's text for the user; empty when the job is done.
std::string FailureText(const JobResult& result, Language language);

} // namespace tapewindow
