#pragma once

// The ways of drawing a thumbnail: every one draws the same bytes as the portable one, which
// runs anywhere and is the one the others are checked against.

#include "engine/thumbnail.h"

namespace dv::thumbnail {

// ITU-R BT.601, studio range, in fixed point (16 bits of fraction), which every variant
// computes alike to the bit.
inline constexpr int FractionBits = 16;
inline constexpr int Half = 1 << (FractionBits - 1);
inline constexpr int LumaFloor = 16;
inline constexpr int ChromaZero = 128;
inline constexpr int LumaGain = 76309;   // 1.164
inline constexpr int CrToRed = 104597;   // 1.596
inline constexpr int CrToGreen = -53279; // -0.813
inline constexpr int CbToGreen = -25675; // -0.392
inline constexpr int CbToBlue = 132201;  // 2.017

using MakeFunction = void (*)(const std::uint8_t* frame, Thumbnail& out);

// Any processor: a macroblock at a time, in the order the frame holds them.
void MakePortable(const std::uint8_t* frame, Thumbnail& out);

#if defined(__x86_64__) || defined(__i386__)
#define REELTUNE_X86_THUMBNAIL 1
// The frame's bytes picked in one pass in the frame's order, then sixteen macroblocks of a
// picture row at a time in 16-bit lanes, only where the processor reports AVX2.
void MakeAvx2(const std::uint8_t* frame, Thumbnail& out);
bool HasAvx2();
#endif

// Every variant this processor can run, for the tests.
struct Variant {
    const char* name;
    MakeFunction make;
};
int AvailableVariants(Variant* out, int capacity);

} // namespace dv::thumbnail
