#pragma once

#include <cstdint>

namespace dv {

// The first offset o of a window of `length` bytes at which a whole frame starts, trying
// o = 0 .. min(FrameSize, length - FrameSize); -1 if there is none (always for a window
// shorter than a frame).
std::int64_t FindFrame(const std::uint8_t* window, std::int64_t length);

} // namespace dv
