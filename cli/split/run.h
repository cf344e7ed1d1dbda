#pragma once

#include "tape/split/splitfile.h"

#include <string>
#include <vector>

// What `reeltune-cli split` was asked to do: the tape library's settings for every input, and
// how the command tells what it did.
struct SplitOptions : SplitSettings {
    std::vector<std::string> inputs;
    bool json = false;
    bool jsonLines = false;
    bool quiet = false;
    bool progressLines = false; // key=value progress lines on stderr, for a wrapper
};

// Splits every input in turn and reports each; returns the exit code.
int RunSplit(const SplitOptions& options);
