#pragma once

#include "engine/framedamage.h"

#include <cstdint>

// The frame test a frame walk is handed (FrameWalk::SetFrameTest), read with the frame's
// damage (and its blocks' states, where wanted) in the same pass: the frame's blocks then come
// from memory once for both.
struct TestedFrame {
    const std::uint8_t* frame = nullptr; // where the walk last found a frame, this step
    dv::FrameDamage damage;
    dv::BlockStates* states = nullptr;

    static bool Test(void* self, const std::uint8_t* frame) {
        auto* tested = static_cast<TestedFrame*>(self);
        tested->frame = nullptr;
        if (!dv::AssessIfFrameStart(frame, tested->damage, tested->states)) {
            return false;
        }
        tested->frame = frame;
        return true;
    }
};
