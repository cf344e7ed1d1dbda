#pragma once

#include "cli/fix/container.h"
#include "cli/fix/options.h"
#include "cli/fix/recording.h"
#include "cli/fix/window.h"
#include "tape/report/fixreport.h"

#include <cstdint>
#include <string>
#include <vector>

// How one input of `fix` ended.
struct FixResult {
    using Result = FixFileReport::Result;
    std::string input;
    std::string output; // the input itself in place
    Result result = Result::Failed;
    std::string message; // why it failed, was skipped or cancelled; empty when completed
    std::vector<std::string> warnings; // of a file that completed all the same
    std::int64_t frames = 0;
    std::int64_t ntscFrames = 0; // whole 525/60 frames passed by in a searched file
    std::int64_t bytes = 0;      // of the input covered
    double seconds = 0;
    std::int64_t badFrameCount = 0;
    std::vector<BadFrame> frameTestFailures; // with --json or --json-lines only
    ContainerFollow container;               // with --follow-container
    RecordingPlan recording;                 // with --recording-date or --recording-shift
    std::int64_t datedFrames = 0;            // frames whose recording date was moved
    std::int64_t damagedDatePacks = 0;       // date and time packs left as they were
};

// Fixes every input in turn, as the window would one after another, and reports each on
// stderr (and as JSON with --json or --json-lines). Returns the exit code.
int RunFix(const FixOptions& options);
