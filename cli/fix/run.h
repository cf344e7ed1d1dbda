#pragma once

#include "cli/fix/options.h"

// Fixes every input in turn, as the window would one after another, and reports each on
// stderr (and as JSON with --json or --json-lines). Returns the exit code.
int RunFix(const FixOptions& options);
