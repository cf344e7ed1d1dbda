#pragma once

// Byte order, four-character codes and the aspect and timecode meaning of numbers, shared by
// the RIFF and QuickTime walkers.

#include "engine/framepatch.h"

#include <cstdint>
#include <string>

namespace container {

inline std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::uint32_t Be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

inline std::uint16_t Be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

inline std::uint64_t Be64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(Be32(p)) << 32 | Be32(p + 4);
}

inline void PutLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

inline void PutBe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    }
}

// A four-character code as its bytes read big-endian: Code("moov").
constexpr std::uint32_t Code(const char (&c)[5]) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(c[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(c[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(c[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(c[3]));
}

// The code for messages, with anything unprintable as '?'.
std::string CodeText(std::uint32_t code);

// 4:3 or 16:9 for a display width and height in any unit; Unchanged for anything else.
AspectChoice DisplayAspectOf(std::uint64_t width, std::uint64_t height);

// HH:MM:SS:FF of a frame number at `rate` frames a second (hours not wrapped).
std::string FrameNumberText(std::uint64_t frame, std::uint32_t rate);

// The frame number at `rate` frames a second of a timecode HH:MM:SS:FF.
std::uint64_t FrameNumberOf(std::string_view timecode, std::uint32_t rate);

// The timecode an ISMP text holds, as HH:MM:SS:FF, or empty: two-digit groups (hours may have
// more), separated by ':' (';' or '.' before the frames, as drop-frame writers use).
std::string TimecodeOfText(std::string_view text);

// Pixel sizes of the one picture this program's frames have (625/50 DV): 720 x 576 coded, and
// displayed at 576 lines 768 wide for 4:3, 1024 wide for 16:9.
inline constexpr std::uint32_t CodedWidth = 720;
inline constexpr std::uint32_t CodedHeight = 576;
inline constexpr std::uint32_t DisplayWidth4x3 = 768;
inline constexpr std::uint32_t DisplayWidth16x9 = 1024;

} // namespace container
