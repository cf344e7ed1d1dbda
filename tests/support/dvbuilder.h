#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testdv {

inline constexpr std::size_t Frame = 144000;

// A synthetic 625/50 frame: correct identifiers in all 1800 blocks, other bytes from `fill`
// (varied per byte so that a shifted or swapped byte shows), one source control pack with
// PC2 = `displayByte` in the first VAUX block of each sequence.
std::vector<std::uint8_t> MakeFrame(std::uint8_t fill = 0x11, std::uint8_t displayByte = 0xC8);

// Writes a frame as above into `out` (Frame bytes).
void WriteFrame(std::uint8_t* out, std::uint8_t fill = 0x11, std::uint8_t displayByte = 0xC8);

// Byte offset within a frame of block k of sequence s.
constexpr std::size_t BlockOffset(int s, int k) {
    return (static_cast<std::size_t>(s) * 150 + k) * 80;
}

std::vector<std::uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes);

// The bytes a patched copy would differ in: each byte index where a and b differ, and
// whether all lie in subcode blocks (SSYB area) or VAUX packs of frames starting at `frames`.
bool DiffersOnlyInPatchAreas(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                             const std::vector<std::size_t>& frameStarts);

} // namespace testdv
