#pragma once

#include "cli/splitcuts.h"
#include "cli/splitname.h"

#include <cstdint>
#include <string>
#include <vector>

// What `reeltune-cli split` was asked to do.
struct SplitOptions {
    std::vector<std::string> inputs;
    unsigned at = AllReasons;
    std::int64_t gapSeconds = 5;
    std::int64_t minFrames = 1;
    std::string pattern = DefaultPartTemplate;
    std::string outputDir;
    bool force = false;
    bool dryRun = false;
    bool json = false;
    bool jsonLines = false;
    bool quiet = false;
};

// One part: a run of the input's whole frames, copied byte for byte into a raw DV file.
struct SplitPart {
    int number = 0;
    std::string output;
    std::int64_t firstFrame = 0; // the number of its first frame among the input's frames
    std::int64_t frames = 0;
    std::int64_t offset = 0;       // of its first frame in the input
    std::int64_t end = 0;          // just past its last frame in the input
    std::int64_t skippedBytes = 0; // input bytes between its frames that are not in it
    std::int64_t brokenFrames = 0; // places between its frames that fail the frame test
    dv::TitleTimecode firstTimecode;
    dv::TitleTimecode lastTimecode;
    dv::RecordingDate date; // of its first frame
    dv::RecordingTime time;
    unsigned reasons = 0; // why it starts; 0 for the input's first part
    bool written = false; // complete under its name
};

struct SplitResult {
    enum class Result { Completed, Cancelled, Failed };
    std::string input;
    Result result = Result::Failed;
    std::string message;
    std::int64_t frames = 0;
    std::int64_t bytes = 0;        // of the input read
    std::int64_t skippedBytes = 0; // of the input in no part
    double seconds = 0;
    std::vector<SplitPart> parts;
};

class FileServices;
// The parts split --dry-run finds in one input with the default rules, nothing written.
SplitResult PlanSplit(const std::string& input, FileServices& files);

// Splits every input in turn and reports each; returns the exit code.
int RunSplit(const SplitOptions& options);
