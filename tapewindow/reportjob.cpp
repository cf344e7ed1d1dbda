/*
 * Writes one file's examination as an HTML, JSON or CSV report; ReportFormatOfName picks the
 * format from a name's extension. HTML goes straight through the library's page writer. JSON and
 * CSV go through ReportFile, so the report takes its name only once the examination has completed
 * and the file has been renamed into place. Each failure becomes a JobResult naming the input or
 * the output.
 */
#include "tapewindow/reportjob.h"

#include "tape/examine/examinefile.h"
#include "tape/report/htmlpagefile.h"
#include "tape/report/infojson.h"
#include "tape/report/infotext.h"
#include "tapewindow/reportfile.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace tapewindow {

namespace {

// Compares without regard to case and needs at least one character before the extension, so a name
// that is just ".json" does not count.
bool EndsIn(const std::string& name, const std::string& ext) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.size() > ext.size() &&
           lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0;
}

} // namespace

ReportFormat ReportFormatOfName(const std::string& name) {
    if (EndsIn(name, ".json")) {
        return ReportFormat::Json;
    }
    if (EndsIn(name, ".csv")) {
        return ReportFormat::Csv;
    }
    return ReportFormat::Html;
}

bool HasReportExtension(const std::string& name) {
    // A name counts only if it ends in the extension of the format it maps to. Unknown names map
    // to HTML, so "report.txt" is checked against ".html" and fails.
    return EndsIn(name, ExtensionOf(ReportFormatOfName(name)));
}

const char* ExtensionOf(ReportFormat format) {
    switch (format) {
    case ReportFormat::Json:
        return ".json";
    case ReportFormat::Csv:
        return ".csv";
    case ReportFormat::Html:
        break;
    }
    return ".html";
}

namespace {

// info's exit code for a file it read through.
constexpr int InfoCompleted = 0;

// Only the output is named as the failed file. Since it is not the input and nothing was
// cancelled, JobResultOf yields CannotWrite for a nonzero error and Refused for 0.
JobResult WriteFailed(const ReportJobRequest& request, int error) {
    TapeOutcome outcome;
    outcome.failedFile = request.output;
    outcome.systemError = error;
    return JobResultOf(outcome, request.input);
}

// The file's examination as info --json or info --frames writes it on stdout, through the
// same writers, into the report's file.
JobResult WriteInfoReport(const ReportJobRequest& request, FileServices& files,
                          const TapeContext& context) {
    ReportFile out(files, request.output);
    if (!out.Open()) {
        return WriteFailed(request, out.error());
    }
    const bool json = request.format == ReportFormat::Json;
    // The JSON writer is built for both formats but used only when json is set.
    InfoJson jsonOut(out, false);
    const std::string csvName = CsvField(request.input);
    FrameRowSink rows;
    if (json) {
        jsonOut.Begin();
        jsonOut.BeginFile(request.input, false);
    } else {
        out.Write(InfoCsvHeader());
        // For CSV, each frame's row is written as the examination reaches it, tagged with the
        // input's name as a CSV field.
        rows = [&](const FrameRow& row) { WriteInfoCsvRow(out, csvName, row); };
    }
    const auto started = std::chrono::steady_clock::now();
    const ExamineOutcome examined = Examine({request.input}, files, context, rows);
    // Returning before Finish lets ReportFile's destructor delete the partial temporary file. A
    // 525/60 input is recognised from the report's flag rather than from the outcome's generic
    // kind.
    if (examined.result != TapeResult::Completed) {
        JobResult result = JobResultOf(examined, request.input);
        if (examined.report.system525) {
            result.failure = JobFailure::System525;
        }
        return result; // the temporary file goes with `out`
    }
    if (json) {
        jsonOut.EndFile(examined);
        // The summary describes a batch of exactly one completed file, timed from just before the
        // examination began.
        BatchSummary summary;
        summary.completed = 1;
        summary.frames = examined.report.frames;
        summary.bytes = examined.report.size;
        summary.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        jsonOut.End(summary, InfoCompleted);
    }
    if (!out.Finish()) {
        return WriteFailed(request, out.error());
    }
    return {};
}

} // namespace

JobResult RunReportJob(const ReportJobRequest& request, FileServices& files,
                       const TapeContext& context) {
    if (request.format != ReportFormat::Html) {
        return WriteInfoReport(request, files, context);
    }
    // The HTML page writer opens the input and writes the output itself, and its outcome is typed
    // against the input.
    const TapeOutcome outcome = WriteHtmlReport({request.input, request.output}, files, context);
    return JobResultOf(outcome, request.input);
}

} // namespace tapewindow
