#pragma once

#include "tape/split/splitfile.h"

#include <nlohmann/json.hpp>

#include <string>

// What split tells of each input: a line per part and per file, the parts as a table (a dry
// run's), and the per-file object of its JSON.

const char* ResultName(TapeResult result); // completed, failed, cancelled

std::string SplitTableHeader();
std::string SplitTableRow(const SplitResult& result, const SplitPart& part);
std::string SplitPartLine(const SplitPart& part);
std::string SplitFileLine(const SplitResult& result);

nlohmann::ordered_json SplitFileJson(const SplitResult& result, bool dryRun);
