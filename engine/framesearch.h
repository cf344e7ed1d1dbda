#pragma once

#include <cstdint>

namespace dv {

// The first offset o of a window of `length` bytes at which a whole frame starts, trying
// o = 0 .. min(FrameSize, length - FrameSize); -1 if there is none (always for a window
// shorter than a frame). Skips offsets whose first blocks cannot start a frame, many at a
// time, so a window of noise or dropout costs about as much as reading it.
std::int64_t FindFrame(const std::uint8_t* window, std::int64_t length);

// The same, offset by offset with the full frame test: what FindFrame must always agree with.
std::int64_t FindFrameReference(const std::uint8_t* window, std::int64_t length);

} // namespace dv
