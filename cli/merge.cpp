/*
 * Registers merge and runs it. After CLI11 fills MergeOptions, the callback checks the pass count
 * and calls RunMergeCommand. That function installs stop signals, opens the optional report and
 * runs RunMerge under a console context. It then writes warnings, each pass's message, and the
 * summary or the failure to the console. Last it picks the exit code and writes the JSON that
 * --json or --json-lines asks for, both built from the same file object.
 */
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/jsonout.h"
#include "run/filenames.h"
#include "run/stopsignals.h"
#include "run/systemfileservices.h"
#include "tape/merge/mergerun.h"
#include "tape/report/jsondocument.h"
#include "tape/report/mergereport.h"
#include "tape/report/splitreport.h"
#include "tape/report/warningreport.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// What `reeltune-cli merge` was asked to do: the merge, and how the command tells of it.
struct MergeOptions : MergeRequest {
    // json and jsonLines exclude each other, as do progressLines and quiet, in AddMergeCommand.
    bool json = false;
    bool jsonLines = false;
    bool progressLines = false;
    bool quiet = false;
};

// The merge as the one object of `files`: named by its first pass, the base of every tie.
nlohmann::ordered_json FileJson(const MergeOptions& o, const MergeResult& r) {
    // The first pass names the merge, because the passes are given best first.
    nlohmann::ordered_json file = {
        {"input", o.passes.front()}, {"output", o.output}, {"result", ResultName(r.result)}};
    // Added only when there is a message, so that a clean run has no `message` key.
    if (!r.message.empty()) {
        file["message"] = r.message;
    }
    file["merge"] = MergeSummaryJson(r.summary);
    file["recapture"] = RecaptureJson(r.summary);
    // Only when --report was given, so the key is absent without one.
    if (!o.report.empty()) {
        file["report"] = o.report;
    }
    return file;
}

int RunMergeCommand(const MergeOptions& o) {
    // Installed before any work, because the Cancelled result and StoppedExitCode below rely on a
    // stop being recorded while the merge runs.
    InstallStopSignals();
    Console console(o.quiet, o.progressLines);
    SystemFileServices files;
    std::optional<MergeReport> report;
    // Built only for --report, with --force passed on; without one, RunMerge gets a null report
    // pointer.
    if (!o.report.empty()) {
        report.emplace(files, o.report, o.force);
    }
    // The merge counts as one file, the output, numbered 1 of 1.
    console.StartFile(o.output, 1, 1, "output");
    const TapeContext context = ConsoleContext(console);
    const MergeResult r = RunMerge(o, files, context, report ? &*report : nullptr);
    console.EndFile();

    for (const TapeWarning& warning : r.warnings) {
        console.Warning(Printable(warning.file) + ": warning: " + WarningText(warning));
    }
    for (const PassSummary& pass : r.summary.passes) {
        if (!pass.message.empty()) {
            console.Failure("reeltune-cli merge: " + pass.message);
        }
    }
    // A read failure of any pass makes the exit code ExitFailed, even when the merge itself
    // completed.
    bool passFailed = false;
    for (const PassSummary& pass : r.summary.passes) {
        passFailed = passFailed || pass.readFailed;
    }
    if (r.result == MergeResult::Result::Completed) {
        std::string text = SummaryText(r.summary);
        // pop_back drops each text's last character before the console prints it. The re-capture
        // text is checked for empty first, since pop_back on an empty string is undefined.
        text.pop_back();
        console.Note(text);
        std::string recapture = RecaptureText(r.summary);
        if (!recapture.empty()) {
            recapture.pop_back();
            console.Warning(recapture);
        }
        console.Note("completed: " + o.output);
    } else {
        console.Failure("reeltune-cli merge: " + r.message);
    }
    // Cancelled is checked first and gives the signal's code when one was recorded, else
    // ExitInterrupted. Next, Failed or any failed pass read gives ExitFailed, so a completed merge
    // whose second pass had a read failure still exits with ExitFailed. Everything else is ExitOk.
    const int exitCode = r.result == MergeResult::Result::Cancelled
                             ? StoppedExitCode(ExitInterrupted)
                         : r.result == MergeResult::Result::Failed || passFailed ? ExitFailed
                                                                                 : ExitOk;
    // Built even when no JSON flag is set, so both JSON forms share the one object.
    const nlohmann::ordered_json file = FileJson(o, r);
    if (o.jsonLines) {
        WriteJsonLine(JsonLine("merge", file));
    } else if (o.json) {
        // With a single merge, each of the three counts is 0 or 1 and at most one of them is 1.
        BatchSummary summary;
        summary.completed = r.result == MergeResult::Result::Completed;
        summary.failed = r.result == MergeResult::Result::Failed;
        summary.cancelled = r.result == MergeResult::Result::Cancelled;
        summary.frames = r.summary.frames;
        summary.bytes = r.bytes;
        summary.seconds = r.seconds;
        WriteJson(JsonDocument("merge", nlohmann::ordered_json::array({file}), summary, exitCode));
    }
    return exitCode;
}

} // namespace

void AddMergeCommand(CLI::App& app, int& exitCode) {
    // Shared, so the callback that runs after parsing sees what the options wrote.
    auto o = std::make_shared<MergeOptions>();
    CLI::App* merge = app.add_subcommand(
        "merge", "Merge several captures (passes) of one tape into one raw DV file in which "
                 "every frame is as good as any pass has it");
    merge->add_option("-o,--output", o->output, "The merged raw DV file")
        ->required()
        ->type_name("OUT");
    merge
        ->add_option("--report", o->report,
                     "A row per output frame, the summary and the re-capture list (.csv, .json); "
                     "or a page to keep with the tape (.html): the summary, where each stretch "
                     "comes from and what to capture again")
        ->type_name("FILE.csv|FILE.json|FILE.html")
        ->check(CLI::Validator(
            [](std::string& name) {
                // The extension is lowercased first, so FILE.HTML passes as well as file.html. An
                // empty return is CLI11's sign that the value is accepted.
                std::string ext = ExtractFileExt(name);
                std::transform(ext.begin(), ext.end(), ext.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                return ext == ".csv" || ext == ".json" || ext == ".html"
                           ? std::string()
                           : name + " ends in none of .csv, .json and .html";
            },
            "", "report"));
    merge->add_flag("--force", o->force, "Replace an existing output (never a pass)");
    CLI::Option* json = merge->add_flag("--json", o->json, "Print a JSON report on stdout");
    merge->add_flag("--json-lines", o->jsonLines, "The same as one JSON line")->excludes(json);
    CLI::Option* progress = merge->add_flag(
        "--progress", o->progressLines,
        "Print progress as key=value lines on stderr, for a program that runs this one");
    merge->add_flag("-q,--quiet", o->quiet, "Print only failures")->excludes(progress);
    // Positional, so it takes every argument left after the options.
    merge->add_option("PASS", o->passes, "Two or more captures of one tape, the best first")
        ->required()
        ->type_name("PASS...");
    merge->callback([o, &exitCode] {
        // Checked in the callback because CLI11 counts the values only during the parse. The
        // ValidationError raised here is a CLI11 ParseError, so it ends as a one-line usage error.
        if (o->passes.size() < 2) {
            throw CLI::ValidationError("PASS", "merge takes two passes or more; one was given");
        }
        if (o->passes.size() > 16) {
            throw CLI::ValidationError("PASS", "merge takes at most 16 passes");
        }
        exitCode = RunMergeCommand(*o);
    });
}
