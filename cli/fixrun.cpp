#include "cli/fixrun.h"

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/fixreport.h"
#include "cli/jsonout.h"
#include "run/processing.h"
#include "run/stopsignals.h"
#include "run/systemfileservices.h"

#include <chrono>
#include <filesystem>

namespace {

// The run's text for an input it could not open, as the window shows it: the only way to tell
// that failure from a failed create of the output.
constexpr std::string_view InputOpenFailed = "Не удалось открыть входной файл";

// Why a name that FileServices does not take as a regular file cannot be an input.
std::string InputProblem(const std::string& input) {
    std::error_code error;
    const auto status = std::filesystem::status(
        std::filesystem::path(std::u8string(input.begin(), input.end())), error);
    if (!std::filesystem::exists(status)) {
        return "no such file";
    }
    if (std::filesystem::is_directory(status)) {
        return "a folder, not a file";
    }
    return "not a regular file (a pipe or a device)";
}

// The run's outcome told in the terms of the command line, naming the file concerned.
std::string FailureText(const RunOutcome& outcome, const FixOptions& options,
                        const std::string& input, const std::string& output) {
    using Result = RunOutcome::Result;
    switch (outcome.result) {
    case Result::NotRun:
        return InputProblem(input);
    case Result::OpenFailed:
        if (outcome.message == InputOpenFailed) {
            return options.inPlace ? "cannot open " + input + " for writing"
                                   : "cannot open " + input;
        }
        return "cannot create " + output;
    case Result::ReadFailed:
        return "cannot read " + input +
               (options.inPlace ? "; the frames done so far stay changed"
                                : "; " + output + " keeps what was written");
    case Result::WriteFailed:
        return "cannot write " + (options.inPlace ? input + "; the frames done so far stay changed"
                                                  : output + "; it was deleted");
    case Result::Completed:
    case Result::Cancelled:
        break;
    }
    return {};
}

// An existing output is replaced only with --force, and never when it is the input itself.
// Checked before anything is opened, so a refused file is left as it was.
std::string OutputRefusal(FileServices& files, const FixOptions& options, const std::string& input,
                          const std::string& output) {
    if (options.inPlace || !files.FileExists(output)) {
        return {};
    }
    if (files.SameFile(output, input)) {
        return "refused: the output " + output + " is the input";
    }
    if (!options.force) {
        return "refused: " + output + " exists (--force replaces it)";
    }
    return {};
}

FixResult FixOne(const FixOptions& options, const std::string& input, int index, int count,
                 FileServices& files, Console& console, bool& stop) {
    FixResult r;
    r.input = input;
    const std::string output = OutputNameFor(options, input);
    r.output = options.inPlace ? input : output;
    if (!files.FileExists(input)) {
        r.message = InputProblem(input);
        return r;
    }
    r.message = OutputRefusal(files, options, input, output);
    if (!r.message.empty()) {
        return r;
    }

    // The save dialog's part: the name is settled, an existing file (checked above) erased.
    const OutputChooser chooseOutput = [&](const std::string& inputName, bool) {
        if (options.force && files.FileExists(output) && !files.SameFile(output, inputName)) {
            files.DeleteFile(output);
        }
        return output;
    };
    FixWindow window(options, input, console);
    console.StartFile(input, index, count);
    const auto start = std::chrono::steady_clock::now();
    const RunOutcome outcome = ButtonStartClick(window, files, chooseOutput);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    console.EndFile();

    r.frames = outcome.frames;
    r.bytes = window.position();
    r.badFrameCount = window.badFrameCount();
    r.badFrames = window.badFrames();
    stop = window.terminated();
    if (outcome.result == RunOutcome::Result::Completed) {
        r.result = FixResult::Result::Completed;
        // Restore writes raw DV: no container to follow.
        if (options.followContainer && !options.restore) {
            r.container = FollowContainer(files, r.output, options);
            r.message = r.container.Problem();
            if (!r.message.empty()) {
                r.result = FixResult::Result::Failed;
                r.message = "the frames are done, but " + r.message;
            }
        }
    } else if (outcome.result == RunOutcome::Result::Cancelled) {
        r.result = FixResult::Result::Cancelled;
        r.message = options.inPlace ? "stopped; the frames done so far stay changed"
                                    : "stopped; " + output + " was deleted";
    } else {
        r.message = FailureText(outcome, options, input, output);
    }
    return r;
}

} // namespace

int RunFix(const FixOptions& options) {
    InstallStopSignals();
    Console console(options.quiet, options.progressLines);
    SystemFileServices files;
    std::vector<FixResult> results;
    const int count = static_cast<int>(options.inputs.size());
    bool stop = false;
    for (int i = 0; i < count; ++i) {
        const std::string& input = options.inputs[static_cast<std::size_t>(i)];
        FixResult r;
        if (stop || StopRequested()) {
            stop = true;
            r.input = input;
            r.output = options.inPlace ? input : OutputNameFor(options, input);
            r.result = FixResult::Result::Cancelled;
            r.message = "not started: stopped";
        } else {
            r = FixOne(options, input, i + 1, count, files, console, stop);
        }
        ReportLine(console, options, r);
        results.push_back(std::move(r));
    }

    int exitCode = ExitOk;
    for (const FixResult& r : results) {
        if (r.result != FixResult::Result::Completed) {
            exitCode = ExitFailed;
        }
    }
    if (stop || StopRequested()) {
        exitCode = ExitStopped;
    }
    if (options.json) {
        WriteJson(FixJson(options, results, exitCode));
    }
    return exitCode;
}
