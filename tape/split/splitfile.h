#pragma once

#include "run/fileservices.h"
#include "tape/context.h"
#include "tape/outcome.h"
#include "tape/split/splitcuts.h"
#include "tape/split/splitname.h"

#include "engine/dvlayout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// How split cuts a file and names its parts.
struct SplitSettings {
    unsigned at = AllReasons;
    std::int64_t gapSeconds = 5;
    std::int64_t minFrames = 1;
    std::string pattern = DefaultPartTemplate;
    std::string outputDir;
    bool force = false;
    bool dryRun = false; // the parts planned, nothing written
};

struct SplitRequest {
    std::string input;
    SplitSettings settings;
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

struct SplitResult : TapeOutcome {
    std::string input;
    std::int64_t frames = 0;
    std::int64_t bytes = 0;        // of the input read
    std::int64_t skippedBytes = 0; // of the input in no part
    double seconds = 0;
    bool system525 = false; // a raw input of 525/60 DV, refused as fix refuses it
    bool refused = false;   // a part's name is taken (failedFile): nothing failed, nothing written
    std::vector<SplitPart> parts;
};

// The two frames split holds of its own, beside the walk's buffer: one held back while its
// timecode waits for the next frame, and one carrying a short part into the part before.
// Allocated once for a batch.
struct SplitBuffers {
    std::unique_ptr<std::uint8_t[]> held = std::make_unique<std::uint8_t[]>(dv::FrameSize);
    std::unique_ptr<std::uint8_t[]> join = std::make_unique<std::uint8_t[]>(dv::FrameSize);
};

// Cuts one input into its parts (or, dry, plans them); the parts not complete are removed
// when it fails or is stopped.
SplitResult SplitFile(const SplitRequest& request, FileServices& files, SplitBuffers& buffers,
                      const TapeContext& context);
