/*
 * Runs fix over every input of the batch in order. Each input is planned by FixPlanner and then
 * either fixed by FixFile or turned into a not-run result. It is then reported by ReportLine and
 * counted into a BatchSummary. A stop request, or a stop signalled by FixFile, marks every
 * remaining input as cancelled without starting it. JSON is written per file with --json-lines, or
 * as one document after the loop with --json.
 */
#include "cli/fixrun.h"

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/fixfile.h"
#include "cli/fixplan.h"
#include "cli/fixreport.h"
#include "cli/jsonout.h"
#include "run/stopsignals.h"
#include "run/systemfileservices.h"
#include "tape/report/jsondocument.h"

namespace {

// A file that was not run: refused, skipped or, with --dry-run, what the run would do.
FixResult NotRun(const std::string& input, const FixPlan& plan, bool dryRun) {
    FixResult r;
    r.input = input;
    r.output = plan.output;
    r.message = plan.message;
    switch (plan.action) {
    case FixPlan::Action::Skip:
        r.result = FixResult::Result::Skipped;
        break;
    case FixPlan::Action::Run:
        // In RunFix below a run plan reaches here only under --dry-run, where it becomes Planned.
        r.result = dryRun ? FixResult::Result::Planned : FixResult::Result::Failed;
        if (plan.replaces) {
            // A planned run that would replace an existing output says so in its message,
            // overriding the plan's message.
            r.message = "replaces " + plan.output;
        }
        break;
    case FixPlan::Action::Refuse:
        r.result = FixResult::Result::Failed;
        break;
    }
    return r;
}

void Count(BatchSummary& summary, const FixResult& r) {
    switch (r.result) {
    case FixResult::Result::Completed:
        ++summary.completed;
        break;
    case FixResult::Result::Skipped:
    // A planned file is counted with the skipped ones, since nothing was written for it.
    case FixResult::Result::Planned:
        ++summary.skipped;
        break;
    case FixResult::Result::Cancelled:
        ++summary.cancelled;
        break;
    case FixResult::Result::Failed:
        ++summary.failed;
        break;
    }
    // Frames, bytes and seconds are summed over every result, including failed and cancelled ones.
    summary.frames += r.frames;
    summary.bytes += r.bytes;
    summary.seconds += r.seconds;
}

} // namespace

int RunFix(const FixOptions& options) {
    InstallStopSignals();
    Console console(options.quiet, options.progressLines);
    SystemFileServices files;
    FixPlanner planner(options, files);
    nlohmann::ordered_json documentFiles = nlohmann::ordered_json::array();
    BatchSummary summary;
    const int count = static_cast<int>(options.batch.size());
    bool stop = false;
    for (int i = 0; i < count; ++i) {
        const BatchInput& batchInput = options.batch[static_cast<std::size_t>(i)];
        const std::string& input = batchInput.name;
        FixResult r;
        if (!batchInput.problem.empty()) {
            r.input = input;
            r.message = batchInput.problem;
        } else if (stop || StopRequested()) {
            // stop is latched, so after one stop every later input takes this branch without
            // checking the signal again.
            stop = true;
            r.input = input;
            // The output name is worked out from the options alone, because no plan is made for an
            // input that is not started.
            r.output = options.inPlace ? input : OutputNameFor(options, input);
            r.result = FixResult::Result::Cancelled;
            r.message = "not started: stopped";
        } else {
            const FixPlan plan = planner.Plan(input);
            // FixFile gets a 1-based index, so the first of three inputs is file 1 of 3. It may
            // set stop so that the next inputs are not started.
            r = plan.action == FixPlan::Action::Run && !options.dryRun
                    ? FixFile(options, input, plan, i + 1, count, files, console, stop)
                    : NotRun(input, plan, options.dryRun);
        }
        ReportLine(console, options, r);
        Count(summary, r);
        if (options.json || options.jsonLines) {
            const nlohmann::ordered_json file = FixFileJson(options, r);
            if (options.jsonLines) {
                WriteJsonLine(JsonLine("fix", file));
            } else {
                documentFiles.push_back(file);
            }
        }
    }
    // The summary line appears only when there are two or more inputs.
    if (count > 1) {
        console.Note(SummaryLine(summary));
    }
    // The exit code is failed if any input failed, and StoppedExitCode may turn it into a stopped
    // exit. The same code goes into the JSON document.
    const int exitCode = StoppedExitCode(summary.failed > 0 ? ExitFailed : ExitOk);
    if (options.json) {
        WriteJson(JsonDocument("fix", std::move(documentFiles), summary, exitCode));
    }
    return exitCode;
}
