#pragma once

#include "engine/containerfields.h"
#include "tape/report/examinereport.h"
#include "tape/report/jsondocument.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a fix did to each file and to its batch, and where that is written: the stderr line that
// ends each file, a line for each warning, the file's JSON object ($defs/fix_file of the schema)
// and the batch's counts.

// --follow-container: the container's own copies of the aspect and the start timecode set to
// the ones the frames now have.
struct FixContainerFollow {
    bool asked = false;       // the option was given and the run completed
    std::string problem;      // why the container could not be followed; empty when it was
    ContainerChanges changes; // the fields set and left alone, and the container before
};

// --recording-date or --recording-shift: the move the frames' recording dates got.
struct FixRecordingMove {
    bool asked = false;
    bool dated = false;            // the file carries recording dates to move
    std::int64_t firstBefore = 0;  // the first dated frame's, in seconds since 1970
    std::int64_t shift = 0;        // seconds
    std::int64_t datedFrames = 0;  // frames whose recording date was moved
    std::int64_t damagedPacks = 0; // date and time packs left as they were
};

// The options of the fix, as its report names them.
struct FixReportOptions {
    std::string mode = "copy"; // "copy", "in place" or "restore"
    bool inPlace = false;
    std::string timecode;           // the start timecode set; empty: kept
    std::string aspect = "keep";    // "keep", "4:3" or "16:9"
    std::string badFrames = "stop"; // "stop", "patch" or "copy"
    bool force = false;
    bool skipExisting = false;
    bool dryRun = false;
    bool followContainer = false;
    bool ffmpegTimecode = false;
    std::optional<std::int64_t> recordingDate; // seconds since 1970
    std::optional<std::int64_t> recordingShift;
};

// How one input of a fix ended.
struct FixFileReport {
    enum class Result { Completed, Cancelled, Failed, Skipped, Planned };
    std::string input;
    std::string output; // the input itself in place
    Result result = Result::Failed;
    std::string message; // why it failed, was skipped or cancelled; empty when completed
    std::vector<std::string> warnings; // of a file that completed all the same
    std::int64_t frames = 0;
    std::int64_t ntscFrames = 0; // whole 525/60 frames passed by in a searched file
    std::int64_t bytes = 0;      // of the input covered
    double seconds = 0;
    std::int64_t badFrameCount = 0;
    std::vector<FramePlace> frameTestFailures; // as many as were kept
    FixContainerFollow container;
    FixRecordingMove recording;

    // Completed, skipped or planned: nothing went wrong.
    bool Ok() const;
};

const char* FixResultName(FixFileReport::Result result);

// How a name is shown on a line of its own.
using NameText = std::string (*)(std::string_view name);

// "IN -> OUT: 250 frames, completed; recording date ...; container: 4 fields set".
std::string FixFileLine(const FixReportOptions& options, const FixFileReport& report,
                        NameText name);
// "IN: warning: ...", one for each of the file's warnings.
std::vector<std::string> FixWarningLines(const FixFileReport& report, NameText name);

nlohmann::ordered_json FixFileJson(const FixReportOptions& options, const FixFileReport& report);

// Counts the file into its batch: its result, and its frames and bytes if it completed.
void CountFix(BatchSummary& summary, const FixFileReport& report);
