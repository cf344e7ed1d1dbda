#pragma once

// The DV frame engine: the one shared frame buffer, frame recognition, timecode texts and
// the patching of a frame's subcode timecode and aspect flag.

#include "engine/dvlayout.h"
#include "engine/framepatch.h"
#include "engine/framesearch.h"
#include "engine/timecode.h"

#include <array>
#include <cstdint>

using dv::BlockSize;
using dv::FrameSize;
using dv::WindowSize;

// Room for the scan pass's window of two frames to move along as it advances, so that the
// bytes a window keeps for the next are moved to the front once in several frames rather than
// at every one. Page-aligned: a window placed at the page offset its file position has is
// copied from and to the system's page cache page by page. Zeros at start-up and never
// cleared; only the bytes a read delivered are ever used.
inline constexpr std::int64_t FrameBufferAlignment = 4096;
inline constexpr std::int64_t FrameBufferSize = 8 * WindowSize;
alignas(FrameBufferAlignment) extern std::array<std::uint8_t, FrameBufferSize> FrameBuffer;

// Whether a whole 625/50 frame starts at `offset` (0..FrameSize) in FrameBuffer, judged by
// the identifier bytes of its 1800 DIF blocks alone.
bool IsFrameAt(std::int64_t offset);
