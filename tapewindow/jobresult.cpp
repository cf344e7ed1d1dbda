/*
 * Turns a tape operation's outcome into a typed JobResult and composes its text for the user.
 * JobResultOf picks the kind from which file failed and the system error number. FailureText joins
 * the kind's table text with the file, the system's reason and, for refusals and non-DV input, the
 * library's sentence.
 */
#include "tapewindow/jobresult.h"

#include <cerrno>
#include <cstring>

namespace tapewindow {
namespace {

// Refused and None share the fallback text after the switch; a done result never gets here through
// FailureText, which returns early for it.
Text TextOfFailure(JobFailure failure) {
    switch (failure) {
    case JobFailure::Stopped:
        return Text::FailureStopped;
    case JobFailure::NotDv:
        return Text::ReasonNotDv;
    case JobFailure::System525:
        return Text::Reason525;
    case JobFailure::Removed:
        return Text::ReasonRemoved;
    case JobFailure::CannotRead:
        return Text::FailureCannotRead;
    case JobFailure::CannotWrite:
        return Text::FailureCannotWrite;
    case JobFailure::NoCutRule:
        return Text::SplitNoRule;
    case JobFailure::Refused:
    case JobFailure::None:
        break;
    }
    return Text::FailureRefused;
}

} // namespace

JobResult JobResultOf(const TapeOutcome& outcome, const std::string& input) {
    JobResult result;
    if (outcome.result == TapeResult::Completed) {
        return result;
    }
    result.file = outcome.failedFile;
    result.detail = outcome.message;
    if (outcome.systemError != 0) {
        result.systemReason = std::strerror(outcome.systemError);
    }
    // The order matters. Cancellation is checked first, then no failed file (a check before
    // anything was touched), then the input itself (ENOENT meaning it is gone). Anything else is
    // an output, refused when no system error came with it.
    if (outcome.result == TapeResult::Cancelled) {
        result.failure = JobFailure::Stopped;
    } else if (outcome.failedFile.empty()) {
        result.failure = JobFailure::Refused; // a check before any file was touched
    } else if (outcome.failedFile == input) {
        result.failure =
            outcome.systemError == ENOENT ? JobFailure::Removed : JobFailure::CannotRead;
    } else {
        result.failure = outcome.systemError == 0 ? JobFailure::Refused : JobFailure::CannotWrite;
    }
    return result;
}

std::string FailureText(const JobResult& result, Language language) {
    if (result.Done()) {
        return {};
    }
    std::string text = TextOf(TextOfFailure(result.failure), language);
    if (!result.file.empty()) {
        text += ": " + result.file;
    }
    if (!result.systemReason.empty()) {
        text += " (" + result.systemReason + ")";
    }
    // The library's own sentence names what it refused or why it stopped.
    if (!result.detail.empty() &&
        (result.failure == JobFailure::Refused || result.failure == JobFailure::NotDv)) {
        text += "\n" + result.detail;
    }
    return text;
}

} // namespace tapewindow
