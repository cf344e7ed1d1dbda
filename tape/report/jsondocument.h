#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

// The one layout of every command's JSON (docs/reeltune-cli.schema.json): `command`,
// `version`, `files` (one object per file, `input` first), the batch `summary` and
// `exit_code`. Keys are snake_case, and one thing has one key in every command.

// What a batch did, counted file by file as each ends.
struct BatchSummary {
    int completed = 0;
    int failed = 0;
    int skipped = 0;
    int cancelled = 0;
    std::int64_t frames = 0;
    std::int64_t bytes = 0;
    double seconds = 0;

    int Files() const { return completed + failed + skipped + cancelled; }
};

nlohmann::ordered_json SummaryJson(const BatchSummary& summary);

// The summary as the one stderr line that ends a batch of more than one file.
std::string SummaryLine(const BatchSummary& summary);

// The whole document of a command.
nlohmann::ordered_json JsonDocument(std::string_view command, nlohmann::ordered_json files,
                                    const BatchSummary& summary, int exitCode);

// One file's object as a line of --json-lines: the file's own keys, with `command` and
// `version` first, so that each line stands on its own.
nlohmann::ordered_json JsonLine(std::string_view command, const nlohmann::ordered_json& file);
