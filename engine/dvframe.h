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

// Two frames: the size of one read of the scan pass. Zeros at start-up and never cleared;
// every read overwrites its beginning, and only the bytes a read delivered are ever used.
extern std::array<std::uint8_t, WindowSize> FrameBuffer;

// Whether a whole 625/50 frame starts at `offset` (0..FrameSize) in FrameBuffer, judged by
// the identifier bytes of its 1800 DIF blocks alone.
bool IsFrameAt(std::int64_t offset);
