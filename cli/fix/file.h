#pragma once

#include "cli/console.h"
#include "cli/fix/plan.h"
#include "cli/fix/run.h"
#include "run/fileservices.h"

// One planned input through the run, as a click on the window's Start. A copy or restore is
// written under a temporary name and takes its output's name only once it holds frames and
// its container is followed, replacing (with --force) only then. `stop` says that the run
// ended on a stop request: the files after it are not to be started.
FixResult FixFile(const FixOptions& options, const std::string& input, const FixPlan& plan,
                  int index, int count, FileServices& files, Console& console, bool& stop);
