#pragma once

#include "engine/framepatch.h"

#include <cstdint>
#include <optional>
#include <string>

// What a copy or in-place fix does with a frame of a raw file that fails the frame test.
enum class BadFrames {
    Stop,  // the file ends before it: nothing is written over what may be a picture
    Patch, // patched and written all the same, as the window does
    Copy,  // written unchanged (left alone in place), and the file goes on
};

// Why a file of a fix was not fixed, typed, so that a front end never reads the message to
// learn it.
enum class FixFailure {
    None,
    Refused,     // its output's name is taken or claimed, or its dates cannot be moved
    NotAFile,    // no such file, or a folder, a device
    System525,   // 525/60 DV, which Reeltune does not change
    NotDv,       // no 625/50 frame found
    CannotRead,  // opening or reading the input failed
    CannotWrite, // creating, writing, renaming the output (or the input in place) failed
    BadFrame,    // a frame failed the frame test and the request says stop
    Container,   // the container's fields could not be followed
    Stopped,     // stopped, or not started after a stop
};

// What a fix is asked to do to each file, whichever front end asks: the first window's
// options, and where the results go.
struct FixRequest {
    std::string timecode; // HH:MM:SS:FF; empty leaves the timecode alone
    AspectChoice aspect = AspectChoice::Unchanged;
    // The seconds since 1970 the first dated frame gets, or the seconds every frame's recording
    // date and time move by. At most one is set.
    std::optional<std::int64_t> recordingDate;
    std::optional<std::int64_t> recordingShift;
    bool inPlace = false;
    bool restore = false;
    std::string output;           // the one input's output
    std::string outputDir;        // the default names, in this folder
    bool force = false;           // an existing output may be replaced
    bool followContainer = false; // set the container's copies of aspect and timecode too
    bool ffmpegTimecode = false;  // the timecode also in SSYB 0, where ffmpeg reads it
    BadFrames badFrames = BadFrames::Stop;
    bool skipExisting = false; // an existing output counts as done
    bool keepFrameTestFailures =
        false; // every failed frame listed in the outcome, not counted only

    bool MovesRecording() const { return recordingDate || recordingShift; }
};

// Whether `text` is a start timecode a tape can hold: HH:MM:SS:FF, a digit in each of the
// eight places, hours 00-23, minutes and seconds 00-59, frames 00-24.
bool IsStrictTimecode(const std::string& text);

// "stop", "patch" or "copy".
const char* BadFramesName(BadFrames badFrames);

// Whether a copy or in-place fix of this request changes no byte of a frame.
bool ChangesNothing(const FixRequest& request);

// "copy", "in place" or "restore".
const char* ModeName(const FixRequest& request);
// "keep", "4:3" or "16:9".
const char* AspectName(AspectChoice aspect);

// The output of `input` as the request names it, before any check: empty in place.
std::string OutputNameFor(const FixRequest& request, const std::string& input);
