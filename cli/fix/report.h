#pragma once

#include "cli/console.h"
#include "tape/report/fixreport.h"

// The stderr line that ends each file (input, output, frames, result), and a line for each of
// its warnings, which -q does not hide.
void ReportLine(Console& console, const FixReportOptions& options, const FixFileReport& report);
