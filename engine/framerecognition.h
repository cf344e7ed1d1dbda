#pragma once

#include <cstdint>

namespace dv {

// Whether the 144000 bytes at `frame` are a 625/50 frame by their DIF block identifiers.
// Stops at the first block that does not fit, so a non-frame costs one block, usually.
bool IsFrameStart(const std::uint8_t* frame);

} // namespace dv
