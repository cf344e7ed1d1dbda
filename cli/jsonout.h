#pragma once

#include <nlohmann/json.hpp>

// Writes `document` to stdout, indented, as the command's one JSON document. A file name that
// is not valid UTF-8 shows U+FFFD for its bad bytes instead of ending the program.
void WriteJson(const nlohmann::ordered_json& document);

// The same on one line, for --json-lines: a reader takes each line as it comes.
void WriteJsonLine(const nlohmann::ordered_json& line);
