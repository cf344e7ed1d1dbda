#pragma once

#include "engine/framedamage.h"
#include "tape/report/damagereport.h"

#include <cstdint>

// Gathers the summary frame by frame, holding only the span still open.
class DamageTally {
public:
    // Assesses one whole frame of the walk and counts it; the frame's own damage, and each
    // block's state in `states` if given. One that fails the frame test is a damaged frame
    // whatever its blocks say. `assessed`: the frame's damage (and states) already read with
    // the frame test.
    dv::FrameDamage Add(const FramePlace& place, const dv::FrameFacts& facts,
                        const std::uint8_t* frame, bool passesTest,
                        dv::BlockStates* states = nullptr,
                        const dv::FrameDamage* assessed = nullptr);
    const DamageSummary& Finish();

private:
    DamageSummary summary_;
    DamageSpan open_;
    bool isOpen_ = false;
};
