#pragma once

#include "run/fileservices.h"
#include "tape/context.h"
#include "tape/fix/fixcontainer.h"
#include "tape/fix/fixplan.h"
#include "tape/fix/fixrecording.h"
#include "tape/fix/fixrequest.h"
#include "tape/fix/fixwindow.h"
#include "tape/report/fixreport.h"

#include <cstdint>
#include <string>
#include <vector>

// How one input of a fix ended: what its report tells, and why it failed or was cancelled as a
// front end tells it apart.
struct FixResult : FixFileReport {
    FixFailure failure = FixFailure::None;
};

// One planned input through the run, as a click on the window's Start. A copy or restore is
// written under a temporary name and takes its output's name only once it holds frames and
// its container is followed, replacing (with force) only then. `stop` says that the run
// ended on a stop request: the files after it are not to be started.
FixResult FixFile(const FixRequest& request, const std::string& input, const FixPlan& plan,
                  FileServices& files, const TapeContext& context, const BadFrameSeen& badFrameSeen,
                  bool& stop);

// A file that was not run: refused, skipped or, with `dryRun`, what the run would do.
FixResult NotRun(const std::string& input, const FixPlan& plan, bool dryRun);

// A file of the batch left alone after a stop.
FixResult NotStarted(const FixRequest& request, const std::string& input);

// The report model's view of a request.
FixReportOptions ReportOptions(const FixRequest& request, bool dryRun);
