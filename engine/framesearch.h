#pragma once

#include <cstdint>

namespace dv {

// The first offset o of a window of `length` bytes at which a whole frame starts, trying
// o = 0 .. min(FrameSize, length - FrameSize); -1 if there is none (always for a window
// shorter than a frame). Skips offsets whose first blocks cannot start a frame, many at a
// time, so a window of noise or dropout costs about as much as reading it.
std::int64_t FindFrame(const std::uint8_t* window, std::int64_t length);

// FindFrame, also handing `rejected` each offset, in order, that the quick look let through
// but the frame test turned away: where something like a frame begins but no whole one.
using RejectedCandidate = void (*)(void* context, std::int64_t offset);
std::int64_t FindFrameNoting(const std::uint8_t* window, std::int64_t length,
                             RejectedCandidate rejected, void* context);

// The next offset o in from..last whose first two blocks could start a frame (the quick look
// FindFrame takes before its full test); -1 if none. `window` holds at least
// last + 2 * BlockSize bytes. What lies there may still be no whole frame: a frame cut short,
// or a 525/60 one.
std::int64_t NextFrameCandidate(const std::uint8_t* window, std::int64_t from, std::int64_t last);

// How many whole 525/60 frames start at an offset below `end` of a window of `length` bytes,
// one after another: what a search for 625/50 frames passes by there.
std::int64_t CountNtscFrames(const std::uint8_t* window, std::int64_t end, std::int64_t length);

// What one window of the search holds, found in one look: its first whole frame, as FindFrame
// finds it, and the whole 525/60 frames that start before it, or before FrameSize where it
// holds none, as CountNtscFrames counts them. The places the frame test turns away are the
// only ones a 525/60 frame can start at, so the window is looked through once, not twice.
struct WindowFind {
    std::int64_t frame = -1;
    std::int64_t ntscFrames = 0;
};
WindowFind SearchWindow(const std::uint8_t* window, std::int64_t length);

// The same, offset by offset with the full frame test: what FindFrame must always agree with.
std::int64_t FindFrameReference(const std::uint8_t* window, std::int64_t length);

} // namespace dv
