/*
 * Defines the aligned, zero-filled global FrameBuffer that PatchFrame and IsFrameAt index by
 * offset.
 */
#include "engine/dvframe.h"

alignas(FrameBufferAlignment) std::array<std::uint8_t, FrameBufferSize> FrameBuffer{};
