#include "engine/thumbnail.h"

#include "engine/videolayout.h"

#include <algorithm>

namespace dv {
namespace {

constexpr int PixelsPerMacroblock = MacroblockSize / DctBlockSize; // 2 across, 2 down

constexpr int Stride = ThumbnailWidth * ThumbnailChannels;

// Where each video block of a frame lies, in the frame and in the picture: worked out once,
// so that a frame costs only its reading.
struct BlockPlace {
    std::uint32_t source = 0; // byte offset of the block in the frame
    std::uint32_t target = 0; // byte offset of the macroblock's top left pixel
};

constexpr std::array<BlockPlace, VideoBlocksPerFrame> MakePlaces() {
    std::array<BlockPlace, VideoBlocksPerFrame> places{};
    for (int s = 0; s < SequencesPerFrame; ++s) {
        for (int v = 0; v < VideoBlocksPerSequence; ++v) {
            const MacroblockPlace place = MacroblockOf(s, v);
            places[s * VideoBlocksPerSequence + v] = {
                static_cast<std::uint32_t>((s * BlocksPerSequence + VideoBlockPosition(v)) *
                                           BlockSize),
                static_cast<std::uint32_t>(place.row * PixelsPerMacroblock * Stride +
                                           place.column * PixelsPerMacroblock * ThumbnailChannels)};
        }
    }
    return places;
}
constexpr std::array<BlockPlace, VideoBlocksPerFrame> Places = MakePlaces();

// Where each luma block's pixel lies from the macroblock's corner: Y0 Y1 over Y2 Y3.
constexpr std::array<int, LumaBlocks> MakeLumaOffsets() {
    std::array<int, LumaBlocks> offsets{};
    for (int y = 0; y < LumaBlocks; ++y) {
        offsets[y] =
            (y / PixelsPerMacroblock) * Stride + (y % PixelsPerMacroblock) * ThumbnailChannels;
    }
    return offsets;
}
constexpr std::array<int, LumaBlocks> LumaOffsets = MakeLumaOffsets();

// The DC coefficient at the start of a DCT block: its first 9 bits, two's complement.
int DcOf(const std::uint8_t* block) {
    constexpr int SignBit = 1 << 8;
    const int raw = block[0] << 1 | block[1] >> 7;
    return (raw ^ SignBit) - SignBit;
}

// The block's mean sample value, 0..255.
int MeanOf(const std::uint8_t* block) {
    return (DcOf(block) + DcOffset * DcScale) / DcScale;
}

std::uint8_t Clamp8(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// ITU-R BT.601, studio range, in fixed point (16 bits of fraction): each channel is the
// luma's term plus the chroma's, taken once a macroblock.
constexpr int One = 1 << 16;
constexpr int Half = One / 2;

struct Chroma {
    int r, g, b;
};

Chroma ChromaOf(int cr, int cb) {
    return {104597 * (cr - 128) + Half, -53279 * (cr - 128) - 25675 * (cb - 128) + Half,
            132201 * (cb - 128) + Half};
}

void PutPixel(std::uint8_t* pixel, int y, const Chroma& c) {
    const int luma = (y - 16) * 76309; // 1.164
    // Below zero the shift rounds down where a division would not: both clamp to 0.
    pixel[0] = Clamp8((luma + c.r) >> 16);
    pixel[1] = Clamp8((luma + c.g) >> 16);
    pixel[2] = Clamp8((luma + c.b) >> 16);
}

void PaintDamage(std::uint8_t* pixel) {
    std::copy(ThumbnailDamageColour.begin(), ThumbnailDamageColour.end(), pixel);
}

} // namespace

void MakeThumbnail(const std::uint8_t* frame, Thumbnail& out) {
    out.damagedMacroblocks = 0;
    for (const BlockPlace& place : Places) {
        const std::uint8_t* block = frame + place.source;
        std::uint8_t* corner = out.rgb.data() + place.target;
        if ((block[VideoStatusByte] >> 4) != 0) {
            ++out.damagedMacroblocks;
            for (int offset : LumaOffsets) {
                PaintDamage(corner + offset);
            }
            continue;
        }
        const Chroma chroma = ChromaOf(MeanOf(block + CrBlockStart), MeanOf(block + CbBlockStart));
        for (int y = 0; y < LumaBlocks; ++y) {
            PutPixel(corner + LumaOffsets[y], MeanOf(block + LumaBlockStart[y]), chroma);
        }
    }
}

} // namespace dv
