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

// How one input of a fix ended.
struct FixResult {
    using Result = FixFileReport::Result;
    std::string input;
    std::string output; // the input itself in place
    Result result = Result::Failed;
    FixFailure failure = FixFailure::None; // why it failed or was cancelled
    std::string message; // why it failed, was skipped or cancelled; empty when completed
    std::vector<std::string> warnings; // of a file that completed all the same
    std::int64_t frames = 0;
    std::int64_t ntscFrames = 0; // whole 525/60 frames passed by in a searched file
    std::int64_t bytes = 0;      // of the input covered
    double seconds = 0;
    std::int64_t badFrameCount = 0;
    std::vector<BadFrame> frameTestFailures; // with keepFrameTestFailures only
    ContainerFollow container;               // with followContainer
    RecordingPlan recording;                 // with a recording date or shift
    std::int64_t datedFrames = 0;            // frames whose recording date was moved
    std::int64_t damagedDatePacks = 0;       // date and time packs left as they were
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

// The report model's view of a request and of one file's outcome.
FixReportOptions ReportOptions(const FixRequest& request, bool dryRun);
FixFileReport FileReport(const FixResult& result);
