#pragma once

#include "run/fileservices.h"
#include "tape/context.h"
#include "tapewindow/jobresult.h"

#include <string>

// "Save report…": the selected file's examination written as the command line writes it,
// through the tape library's report writers.
namespace tapewindow {

enum class ReportFormat {
    Html, // info --report FILE.html
    Json, // info --json FILE
    Csv,  // info --frames FILE: a row per frame
};

// By the name's extension (any case); HTML for any other.
ReportFormat ReportFormatOfName(const std::string& name);
// Whether the name ends in one of the formats' extensions.
bool HasReportExtension(const std::string& name);
// The extension a name of the format ends in, with its dot.
const char* ExtensionOf(ReportFormat format);

struct ReportJobRequest {
    std::string input;
    std::string output;
    ReportFormat format = ReportFormat::Html;
};

JobResult RunReportJob(const ReportJobRequest& request, FileServices& files,
                       const TapeContext& context);

} // namespace tapewindow
