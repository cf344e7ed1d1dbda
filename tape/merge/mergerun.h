#pragma once

#include "run/fileservices.h"
#include "tape/context.h"
#include "tape/outcome.h"

#include <cstdint>
#include <string>
#include <vector>

struct MergeRequest {
    std::vector<std::string> passes; // two or more captures of one tape, the best first
    std::string output;
    std::string report; // .csv or .json; none when empty
    bool force = false; // replace an existing output (never a pass)
    // The plan only: the passes read, lined up and every frame's copies chosen as the write
    // chooses them, the summary and the re-capture list told; no output, no report.
    bool dryRun = false;
};

struct PassSummary {
    std::string input;
    std::int64_t frames = 0;   // read from it
    std::int64_t repeated = 0; // of them, the same frame again: dropped
    std::int64_t matched = 0;  // of them, also in another pass
    std::int64_t onlyHere = 0; // of them, in no other pass
    bool readFailed = false;
    std::string message;                // why it ended early; empty when read to its end
    std::vector<TapeWarning> outOfStep; // where a raw pass went out of step
};

// A stretch of the output still damaged in every pass: to capture once more.
struct RecaptureSpan {
    std::int64_t first = 0, last = 0; // places in the output
    std::int32_t firstTimecode = -1, lastTimecode = -1;
    std::int64_t firstRecorded = -1, lastRecorded = -1;
    std::int64_t damagedBlocks = 0;
};

// A stretch of the output the alignment has something to say about.
struct StretchNote {
    enum class Kind { ByCount, LengthsDiffer, MatchesNothing };
    Kind kind = Kind::ByCount;
    std::int64_t first = 0, last = 0;  // places in the output
    int pass = -1;                     // MatchesNothing: the pass, from 0
    std::vector<std::int64_t> lengths; // LengthsDiffer: frames each pass holds (-1: none)
};

struct MergeSummary {
    std::vector<PassSummary> passes;
    std::int64_t frames = 0;          // written
    std::int64_t matched = 0;         // in two passes or more
    std::int64_t onlyOne = 0;         // in one pass only
    std::int64_t repairedWhole = 0;   // damaged in the first pass that has it, whole in another
    std::int64_t repairedByBlock = 0; // damaged in every copy, made whole block by block
    std::int64_t stillDamaged = 0;    // with damaged blocks left
    std::int64_t missingBetween = 0;  // timecodes between two matched frames that no pass has
    std::int64_t blocksReplaced = 0;
    std::int64_t repeatedDropped = 0; // frames a pass held twice in a row, written once
    std::int64_t placedByCount = 0;   // copies placed by their count from an anchor alone
    std::vector<StretchNote> stretches;
    std::vector<RecaptureSpan> recapture;
};

struct MergeResult : TapeOutcome {
    bool refused = false;   // failedFile (a pass or a name asked) refused, nothing failed
    bool system525 = false; // failedFile is a pass of 525/60 DV
    MergeSummary summary;
    std::int64_t bytes = 0; // written
    double seconds = 0;
};

class MergeReport;

// Merges the passes into request.output, with a row per output frame into `report` if given.
MergeResult RunMerge(const MergeRequest& request, FileServices& files, const TapeContext& context,
                     MergeReport* report);
