#pragma once

#include "cli/batchinputs.h"
#include "tape/fix/fixrequest.h"

#include <string>
#include <vector>

// What `reeltune-cli fix` was asked to do: the fix itself, and how the command line reads its
// inputs and tells what it did.
struct FixOptions : FixRequest {
    InputSources sources;          // where the inputs come from
    std::vector<BatchInput> batch; // the inputs, once the sources are read
    bool dryRun = false;           // decide every file, open nothing for writing
    bool json = false;
    bool jsonLines = false;
    bool progressLines = false;
    bool quiet = false;
};
