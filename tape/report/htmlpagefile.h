#pragma once

#include "run/fileservices.h"
#include "tape/context.h"
#include "tape/outcome.h"

#include <string>

// The report page of one file, as info --report FILE.html and the tape window's "Save
// report…" write it: the file examined, its takes planned as split --dry-run plans them, and
// the page written to `page` (under a temporary name, renamed once whole).
struct HtmlReportRequest {
    std::string input;
    std::string page;
};

TapeOutcome WriteHtmlReport(const HtmlReportRequest& request, FileServices& files,
                            const TapeContext& context);
