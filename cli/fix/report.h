#pragma once

#include "cli/console.h"
#include "cli/fix/run.h"
#include "tape/report/fixreport.h"

// The options and one file's result as the fix report's model holds them.
FixReportOptions ReportOptions(const FixOptions& options);
FixFileReport FileReport(const FixResult& result);

// The stderr line that ends each file (input, output, frames, result), and a line for each of
// its warnings, which -q does not hide.
void ReportLine(Console& console, const FixReportOptions& options, const FixFileReport& report);
