#include "cli/fix/run.h"

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/fix/file.h"
#include "cli/fix/plan.h"
#include "cli/fix/report.h"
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
    r.recording = plan.recording;
    switch (plan.action) {
    case FixPlan::Action::Skip:
        r.result = FixResult::Result::Skipped;
        break;
    case FixPlan::Action::Run:
        r.result = dryRun ? FixResult::Result::Planned : FixResult::Result::Failed;
        if (plan.replaces) {
            r.message = "replaces " + plan.output;
        }
        break;
    case FixPlan::Action::Refuse:
        r.result = FixResult::Result::Failed;
        break;
    }
    return r;
}

// Every input's recording dates are read before any input is written: a move that one of
// them cannot carry is bad usage, and nothing at all is written.
bool PlanRecordings(const FixOptions& options, FileServices& files, Console& console,
                    std::vector<RecordingPlan>& plans) {
    plans.resize(options.batch.size());
    if (!options.MovesRecording()) {
        return true;
    }
    bool carried = true;
    for (std::size_t i = 0; i < options.batch.size(); ++i) {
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
        return ExitUsage;
    }
    FixPlanner planner(options, files);
    const FixReportOptions reportOptions = ReportOptions(options);
    nlohmann::ordered_json documentFiles = nlohmann::ordered_json::array();
    BatchSummary summary;
    summary.dryRun = options.dryRun;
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
            stop = true;
            r.input = input;
            r.output = options.inPlace ? input : OutputNameFor(options, input);
            r.result = FixResult::Result::Cancelled;
            r.message = "not started: stopped";
        } else {
            FixPlan plan = planner.Plan(input);
            plan.recording = recordings[static_cast<std::size_t>(i)];
            r = plan.action == FixPlan::Action::Run && !options.dryRun
                    ? FixFile(options, input, plan, i + 1, count, files, console, stop)
                    : NotRun(input, plan, options.dryRun);
        }
        const FixFileReport report = FileReport(r);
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
    if (count > 1) {
        console.Note(SummaryLine(summary));
    }
    const int exitCode = StoppedExitCode(summary.failed > 0 ? ExitFailed : ExitOk);
    if (options.json) {
        WriteJson(JsonDocument("fix", std::move(documentFiles), summary, exitCode));
    }
    return exitCode;
}
