/*
 * RunSplit first checks the name template against every input. It then splits the inputs one by
 * one through SplitFile with shared buffers, passing each result to SplitOutput. SplitOutput
 * writes the table, the console lines and the JSON, and it keeps the batch summary. Once one input
 * is cancelled or a stop is asked for, every later input is reported as not started.
 */
#include "cli/split/run.h"

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/jsonout.h"
#include "run/stopsignals.h"
#include "run/systemfileservices.h"
#include "tape/report/jsondocument.h"
#include "tape/report/splitreport.h"
#include "tape/report/warningreport.h"

#include <cstdio>

namespace {

// What split tells: a line per part and per file on stderr, the parts as a table on stdout
// with --dry-run, or the JSON of --json and --json-lines.
class SplitOutput {
public:
    SplitOutput(const SplitOptions& options, Console& console)
        : options_(options), console_(console) {}

    // One input has ended.
    void Add(const SplitResult& r) {
        // The table goes out only for a dry run without JSON. Its header is written just before
        // the first rows, once for the whole batch.
        const bool table = options_.dryRun && !options_.json && !options_.jsonLines;
        if (table && !tableHeaded_) {
            WriteOut(stdout, SplitTableHeader());
            tableHeaded_ = true;
        }
        for (const SplitPart& p : r.parts) {
            if (table) {
                WriteOut(stdout, SplitTableRow(r, p));
            } else if (p.written) {
                console_.Note(SplitPartLine(p));
            }
        }
        WriteOut(stdout, {}); // a reader gone stops the batch with 141
        for (const TapeWarning& warning : r.warnings) {
            console_.Warning(Printable(r.input) + ": warning: " + WarningText(warning));
        }
        const std::string line = SplitFileLine(r);
        if (r.result == TapeResult::Completed) {
            console_.Note(line);
            ++summary_.completed;
            summary_.frames += r.frames;
            summary_.bytes += r.bytes;
        } else {
            console_.Failure(line);
            // Cancelled and failed inputs are counted apart, but either one makes ExitCode 1.
            ++(r.result == TapeResult::Cancelled ? summary_.cancelled : summary_.failed);
        }
        // Seconds are added for every input, whatever its result.
        summary_.seconds += r.seconds;
        const nlohmann::ordered_json file = SplitFileJson(r, options_.dryRun);
        if (options_.jsonLines) {
            WriteJsonLine(JsonLine("split", file));
        } else if (options_.json) {
            // For --json, files are collected here and written as one document in End.
            files_.push_back(file);
        }
    }

    // 0 when every input completed, 1 otherwise.
    int ExitCode() const { return summary_.failed + summary_.cancelled > 0 ? 1 : 0; }

    // The batch has ended: the summary line, and the --json document.
    void End(int exitCode) {
        // The summary line is written only for a batch of more than one file.
        if (summary_.Files() > 1) {
            console_.Note(SummaryLine(summary_));
        }
        if (options_.json && !options_.jsonLines) {
            WriteJson(JsonDocument("split", files_, summary_, exitCode));
        }
    }

private:
    const SplitOptions& options_;
    Console& console_;
    BatchSummary summary_;
    nlohmann::ordered_json files_ = nlohmann::ordered_json::array();
    bool tableHeaded_ = false;
};

} // namespace

int RunSplit(const SplitOptions& options) {
    // Checked before any input is touched; a problem returns ExitUsage with nothing split.
    const std::string problem = TemplateProblem(options.pattern, options.inputs, options.outputDir);
    if (!problem.empty()) {
        std::fprintf(stderr, "reeltune-cli split: %s\n", problem.c_str());
        return ExitUsage;
    }
    InstallStopSignals();
    Console console(options.quiet, options.progressLines);
    SystemFileServices files;
    SplitBuffers buffers;
    SplitOutput report(options, console);
    const TapeContext context = ConsoleContext(console);
    bool stopped = false;
    const int count = static_cast<int>(options.inputs.size());
    int index = 0;
    for (const std::string& input : options.inputs) {
        ++index;
        SplitResult r;
        // `stopped` stays set once true. The remaining inputs get a Cancelled result without being
        // opened, but they are still added, so the counts and the JSON list every input.
        if (stopped || StopRequested()) {
            stopped = true;
            r.input = input;
            r.result = TapeResult::Cancelled;
            r.message = "not started: stopped";
        } else {
            console.StartFile(input, index, count);
            r = SplitFile({input, options}, files, buffers, context);
            console.EndFile();
            // Only a Cancelled result sets it, so a failed input lets the batch go on.
            stopped = r.result == TapeResult::Cancelled;
        }
        report.Add(r);
    }
    int exitCode = report.ExitCode();
    // After a stop, the exit code is the stop's signal code when one was recorded; otherwise the 0
    // or 1 from the results stands.
    if (stopped || StopRequested()) {
        exitCode = StoppedExitCode(exitCode);
    }
    report.End(exitCode);
    return exitCode;
}
