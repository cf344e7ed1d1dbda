#pragma once

#include "engine/framedamage.h"

#include <cstdint>

// One copy of a frame of a pass, with what the merge looks at before its bytes.
struct PassFrame {
    const std::uint8_t* bytes = nullptr; // FrameSize of them
    dv::BlockStates states{};
    int damaged = 0;             // blocks whose state is not Good
    std::int32_t timecode = -1;  // as read, at 25 a second; -1 without one
    std::int32_t tapeCount = -1; // the timecode with a lone misread, repeat or gap mended
    std::int64_t recorded = -1;  // recording date and time in seconds; -1 without one
    std::int64_t index = 0;      // the frame's number in its pass
};
