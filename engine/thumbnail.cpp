#include "engine/thumbnail.h"

#include "engine/videolayout.h"

#include <algorithm>

namespace dv {
namespace {

constexpr int PixelsPerMacroblock = MacroblockSize / DctBlockSize; // 2 across, 2 down

constexpr std::array<MacroblockPlace, VideoBlocksPerFrame> MakePlaces() {
    std::array<MacroblockPlace, VideoBlocksPerFrame> places{};
    for (int s = 0; s < SequencesPerFrame; ++s) {
        for (int v = 0; v < VideoBlocksPerSequence; ++v) {
            places[s * VideoBlocksPerSequence + v] = MacroblockOf(s, v);
        }
    }
    return places;
}
constexpr std::array<MacroblockPlace, VideoBlocksPerFrame> Places = MakePlaces();

// The DC coefficient at the start of a DCT block: its first 9 bits, two's complement.
int DcOf(const std::uint8_t* block) {
    const int raw = block[0] << 1 | block[1] >> 7;
    return raw >= 256 ? raw - 512 : raw;
}

// The block's mean sample value, 0..255.
int MeanOf(const std::uint8_t* block) {
    return (DcOf(block) + DcOffset * DcScale) / DcScale;
}

std::uint8_t Clamp8(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// ITU-R BT.601, studio range, in fixed point (16 bits of fraction).
void PutPixel(std::uint8_t* pixel, int y, int cr, int cb) {
    constexpr int One = 1 << 16;
    constexpr int Half = One / 2;
    const int luma = (y - 16) * 76309; // 1.164
    const int r = luma + 104597 * (cr - 128);
    const int g = luma - 53279 * (cr - 128) - 25675 * (cb - 128);
    const int b = luma + 132201 * (cb - 128);
    pixel[0] = Clamp8((r + Half) / One);
    pixel[1] = Clamp8((g + Half) / One);
    pixel[2] = Clamp8((b + Half) / One);
}

void PaintDamage(std::uint8_t* pixel) {
    std::copy(ThumbnailDamageColour.begin(), ThumbnailDamageColour.end(), pixel);
}

} // namespace

void MakeThumbnail(const std::uint8_t* frame, Thumbnail& out) {
    constexpr int Stride = ThumbnailWidth * ThumbnailChannels;
    out.damagedMacroblocks = 0;
    for (int s = 0; s < SequencesPerFrame; ++s) {
        const std::uint8_t* sequence = frame + s * BlocksPerSequence * BlockSize;
        for (int v = 0; v < VideoBlocksPerSequence; ++v) {
            const std::uint8_t* block = sequence + VideoBlockPosition(v) * BlockSize;
            const MacroblockPlace place = Places[s * VideoBlocksPerSequence + v];
            std::uint8_t* corner = out.rgb.data() + place.row * PixelsPerMacroblock * Stride +
                                   place.column * PixelsPerMacroblock * ThumbnailChannels;
            const bool damaged = (block[VideoStatusByte] >> 4) != 0;
            out.damagedMacroblocks += damaged ? 1 : 0;
            const int cr = MeanOf(block + CrBlockStart);
            const int cb = MeanOf(block + CbBlockStart);
            for (int y = 0; y < LumaBlocks; ++y) {
                // Y0 Y1 over Y2 Y3
                std::uint8_t* pixel = corner + (y / PixelsPerMacroblock) * Stride +
                                      (y % PixelsPerMacroblock) * ThumbnailChannels;
                if (damaged) {
                    PaintDamage(pixel);
                } else {
                    PutPixel(pixel, MeanOf(block + LumaBlockStart[y]), cr, cb);
                }
            }
        }
    }
}

} // namespace dv
