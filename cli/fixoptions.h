#pragma once

#include "engine/framepatch.h"

#include <string>
#include <vector>

// What `reeltune-cli fix` was asked to do: the window's options, and where the results go.
struct FixOptions {
    std::vector<std::string> inputs;
    std::string timecode; // HH:MM:SS:FF; empty leaves the timecode alone
    AspectChoice aspect = AspectChoice::Unchanged;
    bool inPlace = false;
    bool restore = false;
    std::string output;           // -o: the one input's output
    std::string outputDir;        // --output-dir: the default names, in this folder
    bool force = false;           // an existing output may be replaced
    bool followContainer = false; // set the container's copies of aspect and timecode too
    bool ffmpegTimecode = false;  // the timecode also in SSYB 0, where ffmpeg reads it
    bool json = false;
    bool progressLines = false;
    bool quiet = false;
};

// Whether `text` is a start timecode as the window's masked field lets it be typed: HH:MM:SS:FF,
// a digit in each of the eight places. Values are taken as typed (00:00:00:30 is allowed).
bool IsStrictTimecode(const std::string& text);

// "copy", "in place" or "restore".
const char* ModeName(const FixOptions& options);
// "keep", "4:3" or "16:9".
const char* AspectName(AspectChoice aspect);

// The output of `input` as the options name it, before any check: empty in place.
std::string OutputNameFor(const FixOptions& options, const std::string& input);
