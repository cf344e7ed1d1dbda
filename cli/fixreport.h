#pragma once

#include "cli/console.h"
#include "cli/fixrun.h"

#include <nlohmann/json.hpp>

#include <vector>

// The one stderr line that ends each file: input, output, frames, result.
void ReportLine(Console& console, const FixOptions& options, const FixResult& result);

// The whole command as one JSON document.
nlohmann::ordered_json FixJson(const FixOptions& options, const std::vector<FixResult>& results,
                               int exitCode);
