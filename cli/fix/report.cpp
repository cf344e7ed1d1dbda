/*
 * Prints one file's closing line as a note, or as a failure when its report is not ok, then one
 * line per warning.
 */
#include "cli/fix/report.h"

void ReportLine(Console& console, const FixReportOptions& options, const FixFileReport& report) {
    const std::string line = FixFileLine(options, report, Printable);
    if (report.Ok()) {
        console.Note(line);
    } else {
        console.Failure(line);
    }
    for (const std::string& warning : FixWarningLines(report, Printable)) {
        console.Warning(warning);
    }
}
