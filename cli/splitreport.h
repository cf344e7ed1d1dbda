#pragma once

#include "cli/console.h"
#include "cli/jsondocument.h"
#include "cli/splitrun.h"

// What split tells: a line per part and per file on stderr, the parts as a table on stdout
// with --dry-run, or the JSON of --json and --json-lines.
class SplitReport {
public:
    SplitReport(const SplitOptions& options, Console& console);

    // One input has ended.
    void Add(const SplitResult& result);
    // 0 when every input completed, 1 otherwise.
    int ExitCode() const;
    // The batch has ended: the summary line, and the --json document.
    void End(int exitCode);

private:
    const SplitOptions& options_;
    Console& console_;
    BatchSummary summary_;
    nlohmann::ordered_json files_ = nlohmann::ordered_json::array();
    bool tableHeaded_ = false;
};

// The per-file object of split's JSON.
nlohmann::ordered_json SplitFileJson(const SplitResult& result, bool dryRun);
