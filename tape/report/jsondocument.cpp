/*
 * Builds the JSON shared by every command: the batch summary object, the whole document, and a
 * standalone object per file for --json-lines. It also builds the one-line text form of the
 * summary.
 */
#include "tape/report/jsondocument.h"

#include <cstdio>

using nlohmann::ordered_json;

ordered_json SummaryJson(const BatchSummary& s) {
    return {{"files", s.Files()},   {"completed", s.completed}, {"failed", s.failed},
            {"skipped", s.skipped}, {"cancelled", s.cancelled}, {"frames", s.frames},
            {"bytes", s.bytes},     {"seconds", s.seconds}};
}

std::string SummaryLine(const BatchSummary& s) {
    char seconds[32];
    // Seconds to one decimal, e.g. 12.345 becomes "12.3".
    std::snprintf(seconds, sizeof seconds, "%.1f", s.seconds);
    return std::to_string(s.Files()) + " files: " + std::to_string(s.completed) + " completed, " +
           std::to_string(s.failed) + " failed, " + std::to_string(s.skipped) + " skipped, " +
           std::to_string(s.cancelled) + " cancelled; " + std::to_string(s.frames) + " frames, " +
           std::to_string(s.bytes) + " bytes in " + seconds + " s";
}

ordered_json JsonDocument(std::string_view command, ordered_json files, const BatchSummary& s,
                          int exitCode) {
    return {{"command", command},
            {"version", REELTUNE_VERSION},
            {"files", std::move(files)},
            {"summary", SummaryJson(s)},
            {"exit_code", exitCode}};
}

ordered_json JsonLine(std::string_view command, const ordered_json& file) {
    ordered_json line = {{"command", command}, {"version", REELTUNE_VERSION}};
    // ordered_json keeps insertion order, so the file's keys follow command and version. A file
    // key with either of those names would overwrite the value in place.
    for (const auto& [key, value] : file.items()) {
        line[key] = value;
    }
    return line;
}
