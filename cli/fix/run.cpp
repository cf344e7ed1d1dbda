/*
 * Runs the fix command over the batch of inputs. First every input's recording move is checked,
 * and any refusal ends the run with a usage exit before anything is written. Each input then goes
 * through the planner and is run, refused, skipped, dry-run or marked not started. Its result is
 * reported on the console and counted into the summary. With --json-lines it is also written as
 * one JSON line at once. With --json it is collected into a single document written after the
 * loop, together with the summary and the exit code.
 */
#include "cli/fix/run.h"

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/fix/report.h"
#include "cli/jsonout.h"
#include "run/stopsignals.h"
#include "run/systemfileservices.h"
#include "tape/fix/fixfile.h"
#include "tape/report/jsondocument.h"

namespace {

// Every input's recording dates are read before any input is written: a move that one of
// them cannot carry is bad usage, and nothing at all is written.
bool PlanRecordings(const FixOptions& options, FileServices& files, Console& console,
                    std::vector<RecordingPlan>& plans) {
    // Sized to the batch even when nothing moves, because the loop in RunFix reads recordings[i]
    // for every input.
    plans.resize(options.batch.size());
    if (!options.MovesRecording()) {
        return true;
    }
    bool carried = true;
    // The loop does not stop at the first refusal, so every input that cannot carry the move is
    // named in one run.
    for (std::size_t i = 0; i < options.batch.size(); ++i) {
        // An input that already has a problem is not read; its plan stays default-constructed.
        if (options.batch[i].problem.empty()) {
            plans[i] = PlanRecording(options, files, options.batch[i].name);
        }
        if (!plans[i].refusal.empty()) {
            console.Failure(Printable(options.batch[i].name) + ": " + plans[i].refusal);
            carried = false;
        }
    }
    return carried;
}

} // namespace

int RunFix(const FixOptions& options) {
    InstallStopSignals();
    Console console(options.quiet, options.progressLines);
    SystemFileServices files;
    std::vector<RecordingPlan> recordings;
    if (!PlanRecordings(options, files, console, recordings)) {
        // Returned before the loop, so a single refused input means no file is started at all.
        return ExitUsage;
    }
    FixRequest request = options;
    // Frame-test failures are kept only when some JSON output will list them.
    request.keepFrameTestFailures = options.json || options.jsonLines;
    std::vector<FixInput> batch;
    for (const BatchInput& input : options.batch) {
        batch.push_back({input.name, input.problem});
    }
    FixPlanner planner(request, batch, files);
    const TapeContext context = ConsoleContext(console);
    const FixReportOptions reportOptions = ReportOptions(request, options.dryRun);
    nlohmann::ordered_json documentFiles = nlohmann::ordered_json::array();
    BatchSummary summary;
    summary.dryRun = options.dryRun;
    const int count = static_cast<int>(options.batch.size());
    bool stop = false;
    // Once stop is set, by FixFile or by a stop request seen here, it stays set. Every later input
    // is then reported as not started instead of being run.
    for (int i = 0; i < count; ++i) {
        const BatchInput& batchInput = options.batch[static_cast<std::size_t>(i)];
        const std::string& input = batchInput.name;
        FixResult r;
        if (!batchInput.problem.empty()) {
            r.input = input;
            r.message = batchInput.problem;
        } else if (stop || StopRequested()) {
            stop = true;
            r = NotStarted(request, input);
        } else {
            FixPlan plan = planner.Plan(input);
            // Recording plans are indexed like options.batch, so plan i belongs to input i.
            plan.recording = recordings[static_cast<std::size_t>(i)];
            if (plan.action == FixPlan::Action::Run && !options.dryRun) {
                const BadFrameSeen badFrameSeen = [&](const BadFrame& bad) {
                    console.Note(input + BadFrameText(request, bad));
                };
                // StartFile and EndFile bracket the run so the console can draw progress for file
                // i+1 of count.
                console.StartFile(input, i + 1, count);
                r = FixFile(request, input, plan, files, context, badFrameSeen, stop);
                console.EndFile();
            } else {
                // Reached for refuse and skip plans, and for run plans under --dry-run.
                r = NotRun(input, plan, options.dryRun);
            }
        }
        const FixFileReport& report = r;
        ReportLine(console, reportOptions, report);
        CountFix(summary, report);
        if (options.json || options.jsonLines) {
            const nlohmann::ordered_json file = FixFileJson(reportOptions, report);
            if (options.jsonLines) {
                WriteJsonLine(JsonLine("fix", file));
            } else {
                documentFiles.push_back(file);
            }
        }
    }
    // A summary line is printed only for two or more inputs; with one input the per-file line
    // already says everything.
    if (count > 1) {
        console.Note(SummaryLine(summary));
    }
    // StoppedExitCode gets the failed/ok code and can turn it into a stopped exit. That result is
    // both returned and written into the JSON document.
    const int exitCode = StoppedExitCode(summary.failed > 0 ? ExitFailed : ExitOk);
    if (options.json) {
        WriteJson(JsonDocument("fix", std::move(documentFiles), summary, exitCode));
    }
    return exitCode;
}
