#pragma once

#include "cli/fixcontainer.h"
#include "cli/fixoptions.h"
#include "cli/fixwindow.h"

#include <cstdint>
#include <string>
#include <vector>

// How one input of `fix` ended.
struct FixResult {
    enum class Result { Completed, Cancelled, Failed };
    std::string input;
    std::string output; // the input itself in place
    Result result = Result::Failed;
    std::string message; // why it failed or was cancelled; empty when completed
    std::int64_t frames = 0;
    std::int64_t bytes = 0; // of the input covered
    double seconds = 0;
    std::int64_t badFrameCount = 0;
    std::vector<BadFrame> badFrames; // with --json only
    ContainerFollow container;       // with --follow-container
};

// Fixes every input in turn, as the window would one after another, and reports each on
// stderr (and all of them as JSON with --json). Returns the exit code.
int RunFix(const FixOptions& options);
