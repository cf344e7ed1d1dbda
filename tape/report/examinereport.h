#pragma once

#include "engine/framedamage.h"
#include "engine/framefacts.h"
#include "tape/outcome.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What examining a file finds in it, gathered in one pass through it: what info tells.

// A list that keeps its first MaxListed entries and counts them all, so that a file broken
// everywhere still fits in memory.
template <typename T> struct Listed {
    static constexpr std::size_t MaxListed = 100000;
    std::vector<T> items;
    std::int64_t total = 0;
    void Add(const T& item) {
        ++total;
        if (items.size() < MaxListed) {
            items.push_back(item);
        }
    }
};

// Bytes [start, end) of the file.
struct ByteRange {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// Frame `frame` (counted from 0 among the whole frames) at byte `offset`.
struct FramePlace {
    std::int64_t frame = 0;
    std::int64_t offset = 0;
};

struct TimecodeBreak {
    FramePlace place;
    std::int32_t expected = 0; // frames, as TitleTimecode::Count counts them
    dv::TitleTimecode found;
};

struct AspectRange {
    std::int64_t firstFrame = 0;
    std::int64_t lastFrame = 0;
    dv::Aspect aspect = dv::Aspect::None;
    std::uint8_t displayMode = 0;
};

struct RecordingJump {
    FramePlace place;
    dv::FrameFacts from; // the last frame before it with a date and time
    dv::FrameFacts to;
    std::int64_t seconds = 0;
};

// Recording date and time that move by more than this between two frames (each dated to the
// second, 25 frames a second) count as a jump: a new take, or a clock set anew.
inline constexpr std::int64_t RecordingJumpSeconds = 5;

struct FileReport {
    std::string name;
    std::string error; // why the file could not be read through; empty if it was
    bool searched = false;
    bool system525 = false; // a raw file whose first frame is 525/60: none of it is read as 625/50
    std::int64_t size = 0;
    std::int64_t frames = 0;
    std::int64_t ntscFrames = 0;   // 525/60 frames, which a run passes by (or, in a 525/60
                                   // raw file, its whole 120000-byte frames)
    std::int64_t bytesOutside = 0; // bytes in no whole 625/50 frame
    Listed<ByteRange> damaged;     // DV blocks outside whole frames (searched files)
    Listed<FramePlace> failedTest; // whole frames of a raw file that fail the frame test
    dv::TitleTimecode firstTimecode;
    dv::TitleTimecode lastTimecode;
    std::int64_t framesWithoutTimecode = 0;
    Listed<TimecodeBreak> breaks;
    Listed<AspectRange> aspects;
    dv::FrameFacts firstFrame;
    dv::FrameFacts lastFrame;
    Listed<RecordingJump> jumps;
};

// One row of `--frames`.
struct FrameRow {
    FramePlace place;
    dv::FrameFacts facts;
    bool passesTest = true;
    const std::uint8_t* bytes = nullptr; // the frame's 144000 bytes, during the call
    dv::FrameDamage damage;
    const dv::BlockStates* states = nullptr; // each block's state, during the call
};
using FrameRowSink = std::function<void(const FrameRow&)>;
