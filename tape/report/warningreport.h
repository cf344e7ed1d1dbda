#pragma once

#include "tape/outcome.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The warnings of an outcome as the reports tell them.

// "out of step at byte 28800000: 1000 bytes passed by to the next whole frame"
std::string WarningText(const TapeWarning& warning);

// [{"offset", "bytes"}] of every out-of-step place among `warnings` (of `file`, if named).
nlohmann::ordered_json OutOfStepJson(const std::vector<TapeWarning>& warnings,
                                     const std::string& file = {});
