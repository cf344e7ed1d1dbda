#pragma once

#include "cli/console.h"
#include "cli/fixrun.h"

#include <nlohmann/json.hpp>

// The stderr line that ends each file (input, output, frames, result), and a line for each of
// its warnings, which -q does not hide.
void ReportLine(Console& console, const FixOptions& options, const FixResult& result);

// One file's object in the JSON ($defs/fix_file of the schema).
nlohmann::ordered_json FixFileJson(const FixOptions& options, const FixResult& result);
