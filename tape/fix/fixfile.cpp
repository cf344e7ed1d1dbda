#include "tape/fix/fixfile.h"

#include "run/processing.h"
#include "run/temporaryname.h"
#include "tape/utf8path.h"

#include <chrono>

namespace {

// The run's text for an input it could not open, as the window shows it: the only way to tell
// that failure from a failed create of the output.
constexpr std::string_view InputOpenFailed = "Не удалось открыть входной файл";
// Temporary names tried for a result before it takes its output's name.
constexpr int MaxStagingNames = 1000;

// ": Read-only file system": the system's reason for the latest failure, where it gave one.
std::string Reason(const FileServices& files) {
    const std::string reason = files.LastFailure();
    return reason.empty() ? std::string() : ": " + reason;
}

// The run's outcome told in the terms of the command line, naming the file concerned and the
// system's reason.
std::string FailureText(const RunOutcome& outcome, const FixRequest& options,
                        const std::string& input, const std::string& output,
                        const FileServices& files) {
    using Result = RunOutcome::Result;
    const std::string reason = Reason(files);
    switch (outcome.result) {
    case Result::NotRun:
        return InputProblem(input);
    case Result::OpenFailed:
        if (outcome.message == InputOpenFailed) {
            return (options.inPlace ? "cannot open " + input + " for writing"
                                    : "cannot open " + input) +
                   reason;
        }
        return reason.empty() ? CreateProblem(output) : "cannot create " + output + reason;
    case Result::ReadFailed:
        return "cannot read " + input + reason +
               (options.inPlace ? "; the frames done so far stay changed"
                                : "; " + output + " was deleted");
    case Result::WriteFailed:
        return "cannot write " + (options.inPlace
                                      ? input + reason + "; the frames done so far stay changed"
                                      : output + reason + "; it was deleted");
    case Result::Completed:
    case Result::Cancelled:
        break;
    }
    return {};
}

// The same outcome's kind.
FixFailure FailureKind(const RunOutcome& outcome, const FixRequest& options) {
    using Result = RunOutcome::Result;
    switch (outcome.result) {
    case Result::NotRun:
        return FixFailure::NotAFile;
    case Result::OpenFailed:
        return outcome.message == InputOpenFailed && !options.inPlace ? FixFailure::CannotRead
                                                                      : FixFailure::CannotWrite;
    case Result::ReadFailed:
        return FixFailure::CannotRead;
    case Result::WriteFailed:
        return FixFailure::CannotWrite;
    case Result::Cancelled:
        return FixFailure::Stopped;
    case Result::Completed:
        break;
    }
    return FixFailure::None;
}

std::string BadFrameStop(const BadFrame& bad, bool inPlace) {
    return "frame " + std::to_string(bad.frame) + " at byte " + std::to_string(bad.offset) +
           " fails the frame test" +
           (inPlace ? "; the frames before it are fixed, nothing from it on was touched"
                    : "; nothing was written") +
           " (--restore salvages the whole frames of a file that is out of step, "
           "--bad-frames patch|copy goes on)";
}

std::string NoFramesText(std::int64_t ntscFrames) {
    std::string text = "no 625/50 DV frames found";
    if (ntscFrames > 0) {
        text += " (" + std::to_string(ntscFrames) + " 525/60 frames passed by)";
    }
    return text;
}

// A free name beside the output for the result until it is complete: the run writes under a
// temporary name of its own and gives it this one.
std::string StagingName(FileServices& files, const std::string& output) {
    for (int n = 0; n < MaxStagingNames; ++n) {
        std::string name = TemporaryName(output, n);
        if (!files.NameTaken(name) && !files.NameTaken(TemporaryName(name, 0))) {
            return name;
        }
    }
    return TemporaryName(output, 0); // the run refuses it, as it is taken
}

// The finished result under its output's name: replacing the file that was there before the
// invocation in one step (--force), else only where nothing has the name.
bool Publish(FileServices& files, const std::string& staged, const std::string& output,
             bool replace) {
    bool published = false;
    if (replace) {
        std::error_code error;
        std::filesystem::rename(PathOf(staged), PathOf(output), error);
        published = !error;
    } else {
        published = files.RenameNoReplace(staged, output);
    }
    if (!published || !files.FlushFolderOf(output)) {
        files.DeleteFile(published ? output : staged);
        return false;
    }
    return true;
}

std::string DamagedText(std::int64_t packs, const std::string& lead) {
    if (packs == 0) {
        return {};
    }
    return lead + std::to_string(packs) +
           (packs == 1 ? " damaged recording date or time pack"
                       : " damaged recording date or time packs") +
           " left as they were";
}

void AddWarnings(FixResult& r, const FixRequest& options) {
    if (r.ntscFrames > 0) {
        r.warnings.push_back(std::to_string(r.ntscFrames) +
                             " 525/60 frames passed by and left out");
    }
    if (ChangesNothing(options)) {
        r.warnings.push_back("nothing to change: no --timecode and --aspect keep");
    }
    if (r.recording.asked && r.recording.datedFrames == 0) {
        r.warnings.push_back("no frame carries a recording date: nothing was dated" +
                             DamagedText(r.recording.damagedPacks, "; "));
    } else if (r.recording.damagedPacks > 0) {
        r.warnings.push_back(DamagedText(r.recording.damagedPacks, ""));
    }
}

} // namespace

FixResult FixFile(const FixRequest& options, const std::string& input, const FixPlan& plan,
                  FileServices& files, const TapeContext& context, const BadFrameSeen& badFrameSeen,
                  bool& stop) {
    FixResult r;
    r.input = input;
    r.output = plan.output;
    const std::string staged = options.inPlace ? std::string() : StagingName(files, plan.output);
    const OutputChooser chooseOutput = [&](const std::string&, bool) { return staged; };
    FixWindow window(options, input, context, badFrameSeen);
    r.recording = MoveReported(plan.recording);
    if (plan.recording.asked) {
        window.SetRecordingShift(plan.recording.shift);
    }
    const auto start = std::chrono::steady_clock::now();
    const RunOutcome outcome = ButtonStartClick(window, files, chooseOutput);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    r.frames = outcome.frames;
    r.ntscFrames = outcome.ntscFrames;
    r.recording.datedFrames = outcome.datedFrames;
    r.recording.damagedPacks = outcome.damagedDatePacks;
    r.bytes = window.position();
    r.badFrameCount = window.badFrameCount();
    for (const BadFrame& bad : window.badFrames()) {
        r.frameTestFailures.push_back({bad.frame, bad.offset});
    }
    stop = window.terminated();
    const bool completed = outcome.result == RunOutcome::Result::Completed;
    if (completed && r.frames == 0) {
        r.failure = FixFailure::NotDv;
        r.message = NoFramesText(r.ntscFrames);
        files.DeleteFile(staged);
    } else if (completed) {
        r.result = FixResult::Result::Completed;
        // Restore writes raw DV: no container to follow.
        if (options.followContainer && !options.restore) {
            const std::optional<std::int64_t> firstDate =
                plan.recording.Dated() ? std::optional<std::int64_t>(plan.recording.FirstAfter())
                                       : std::nullopt;
            const ContainerFollow follow =
                FollowContainer(files, options.inPlace ? input : staged, options, firstDate);
            r.container = {follow.asked, follow.Problem(), follow.changes};
            r.message = r.container.problem;
            if (!r.message.empty()) {
                // A copy that cannot be made whole is no result: it is deleted below. In place
                // the frames stay done.
                r.result = FixResult::Result::Failed;
                r.failure = FixFailure::Container;
                r.message = options.inPlace ? "the frames are done, but " + r.message
                                            : "nothing was written: " + r.message +
                                                  "; without --follow-container only the "
                                                  "frames are fixed";
            }
        }
        if (!options.inPlace && r.result == FixResult::Result::Completed &&
            !Publish(files, staged, plan.output, plan.replaces)) {
            r.result = FixResult::Result::Failed;
            r.failure = FixFailure::CannotWrite;
            r.message = CreateProblem(plan.output);
        } else if (!options.inPlace && r.result != FixResult::Result::Completed) {
            files.DeleteFile(staged);
        }
        AddWarnings(r, options);
    } else if (outcome.result == RunOutcome::Result::Cancelled && window.stoppedAtBadFrame()) {
        r.failure = FixFailure::BadFrame;
        r.message = BadFrameStop(window.stopFrame(), options.inPlace);
    } else if (outcome.result == RunOutcome::Result::Cancelled) {
        r.result = FixResult::Result::Cancelled;
        r.failure = FixFailure::Stopped;
        r.message = options.inPlace ? "stopped; the frames done so far stay changed"
                                    : "stopped; nothing was written";
    } else {
        if (!options.inPlace) {
            files.DeleteFile(staged); // a failed read keeps what it wrote: no result here
        }
        r.failure = FailureKind(outcome, options);
        r.message = FailureText(outcome, options, input, plan.output, files);
    }
    return r;
}
