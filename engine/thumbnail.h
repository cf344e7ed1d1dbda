#pragma once

#include "engine/dvlayout.h"

#include <array>
#include <cstdint>

// A small picture of a frame at the speed of reading it: one pixel for each 8x8 luma DCT
// block, its mean taken from the block's DC coefficient, the colour from the macroblock's
// chroma blocks. No decoding, no allocation: the caller holds the picture.
namespace dv {

inline constexpr int ThumbnailWidth = 90;   // 720 / 8
inline constexpr int ThumbnailHeight = 72;  // 576 / 8
inline constexpr int ThumbnailChannels = 3; // R, G, B
inline constexpr int ThumbnailBytes = ThumbnailWidth * ThumbnailHeight * ThumbnailChannels;

// What a macroblock the deck marked as damaged (STA not 0) shows: a colour no picture holds
// over a whole macroblock, so that the damage stands out where it lies.
inline constexpr std::array<std::uint8_t, ThumbnailChannels> ThumbnailDamageColour = {255, 0, 255};

struct Thumbnail {
    std::array<std::uint8_t, ThumbnailBytes> rgb{}; // rows top to bottom, R G B a pixel
    int damagedMacroblocks = 0;
};

// Draws the whole 625/50 frame of 144000 bytes at `frame` into `out`.
void MakeThumbnail(const std::uint8_t* frame, Thumbnail& out);

} // namespace dv
