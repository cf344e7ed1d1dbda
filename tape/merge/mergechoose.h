#pragma once

#include "tape/merge/mergepass.h"

#include <array>
#include <cstdint>

inline constexpr int MaxPasses = 16;

// The copies of one place on the tape, in the order the passes were given.
struct PlaceCopies {
    std::array<const PassFrame*, MaxPasses> frame{};
    std::array<int, MaxPasses> pass{};
    int count = 0;
};

// What became of one place.
struct ChosenFrame {
    int base = 0;                          // index in PlaceCopies
    std::array<int, MaxPasses> replaced{}; // blocks taken from each copy
    int replacedTotal = 0;
    int damagedLeft = 0;                 // audio and video blocks still not Good
    bool baseDamaged = false;            // the base copy had damaged blocks
    bool firstDamaged = false;           // the first pass's copy had damaged blocks
    const std::uint8_t* bytes = nullptr; // the frame to write: the base's, or `out`
};

// The base: the first copy with no damaged block, else the one with fewest.
int ChooseBase(const PlaceCopies& copies);

// The best frame the copies make, in `out` (FrameSize bytes) where it is not the base as it
// stands: the base, each of its
// damaged audio and video blocks replaced by an undamaged copy of the same block, and with
// three copies or more, every audio and video block the value most of its undamaged copies
// hold (the base's on a tie).
ChosenFrame ChooseBlocks(const PlaceCopies& copies, std::uint8_t* out);
