#pragma once

// The files the Windows window's tests work on, shared by the program that makes them on this
// machine and the test driver that runs the window under wine.

#include <string_view>

namespace WindowInputs {

constexpr int Frames = 10;                         // in each file ffmpeg makes
constexpr std::string_view Avi = "clip.avi";       // DV in AVI
constexpr std::string_view Raw = "clip.dv";        // raw DV
constexpr std::string_view Damaged = "damaged.dv"; // whole frames, then frames of zeros
constexpr int GoodFrames = 2;
constexpr int BadFrames = 20;

// The options of each run, and its result made here.
constexpr std::string_view CopyTimecode = "10:00:00:00"; // and 16:9
constexpr std::string_view ExpectedCopy = "expected_copy.avi";
constexpr std::string_view InPlaceTimecode = "01:02:03:04"; // and 4:3
constexpr std::string_view ExpectedInPlace = "expected_inplace.dv";
constexpr std::string_view ExpectedRestore = "expected_restore.dv"; // 16:9, timecode untouched

} // namespace WindowInputs
