#pragma once

#include "engine/framepatch.h"
#include "run/fileservices.h"
#include "run/runwindow.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The state of one run, alive for one click on Start.
struct RunContext {
    RunContext(RunWindow& w, FileServices& f) : window(w), files(f) {}

    RunWindow& window;
    FileServices& files;
    bool inPlace = false;
    bool restore = false;
    PatchOptions options;
    std::optional<std::int64_t> recordingShift; // seconds; none leaves the recording dates
    FileHandle input = InvalidFile;
    FileHandle output = InvalidFile; // copy and restore modes only
    std::string outputName;          // the result's name once it is complete
    std::string temporaryName;       // the output's name until then
    std::int64_t size = 0;
    // Where the pass's own last read or write left the input; -1: not known.
    std::int64_t inputAt = -1;
    std::int32_t frameNumber = 0;      // the count the next frame's timecode is made from
    std::int64_t count = 0;            // frames handled so far
    std::int64_t ntscFrames = 0;       // whole 525/60 frames the search passed by
    std::int64_t unflushed = 0;        // bytes written since the disk was last asked to catch up
    std::int64_t datedFrames = 0;      // frames whose recording date or time was moved
    std::int64_t damagedDatePacks = 0; // date and time packs left as they were
    std::array<char, 128> labelText{};
};

// How a pass ended. Anything but Completed has ended it at once, mid-step.
enum class PassEnd {
    Completed,   // the end of the input, or a cancel or close request after a step
    ReadFailed,  // what was written so far is kept
    WriteFailed, // a write or seek failed or fell short; the result is unusable
};

// Label text prefix + number + suffix, built in the run's own buffer.
std::string_view NumberedText(RunContext& run, std::string_view prefix, std::int64_t number,
                              std::string_view suffix = {});

// The end of every step of either pass: the label, the progress for the input position
// reached, the window's pending events; then whether a cancel or close asks the pass to stop.
bool FinishStep(RunContext& run, std::int64_t labelNumber, std::int64_t position);

// Writes all of `count` bytes from FrameBuffer at `offset` to `file`.
bool WriteAll(RunContext& run, FileHandle file, std::int64_t offset, std::int64_t count);

// The input sought to `position`, read into FrameBuffer at `offset`, and written back from it.
// The seek is made only where the pass's own last read or write did not leave the input there
// already: a pass reads its input front to back, and a call to the system costs about as much
// as a frame's patch.
bool SeekInput(RunContext& run, std::int64_t position);
std::int64_t ReadInput(RunContext& run, std::int64_t offset, std::int64_t count);
bool WriteInput(RunContext& run, std::int64_t offset, std::int64_t count);

// With a recording shift, moves the recording date and time of the frame at `offset` of
// FrameBuffer: at the layout's positions for a frame that passed the frame test, else wherever
// its blocks say subcode, VAUX or audio.
void MoveRecording(RunContext& run, std::int64_t offset, bool recognised);

PassEnd FramePass(RunContext& run);
PassEnd ScanPass(RunContext& run);
