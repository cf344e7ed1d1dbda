#include "engine/thumbnail.h"

#include "engine/thumbnail_variants.h"
#include "engine/videolayout.h"

#include <algorithm>

namespace dv {
namespace thumbnail {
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

// A DCT block's DC coefficient as stored: its first 9 bits, two's complement, looked up raw.
inline constexpr int DcValues = 1 << 9;

int RawDcOf(const std::uint8_t* block) {
    return block[0] << 1 | block[1] >> 7;
}

// The block's mean sample value, 0..255, for a raw DC.
constexpr int MeanOfRaw(int raw) {
    const int dc = raw >= DcValues / 2 ? raw - DcValues : raw;
    return (dc + DcOffset * DcScale) / DcScale;
}

// Each channel is a luma term plus a chroma term, each looked up by the raw DC of its block,
// so that a pixel costs two additions a channel and no branch.

struct Terms {
    std::array<int, DcValues> luma{};
    std::array<int, DcValues> crToRed{}, crToGreen{}, cbToGreen{}, cbToBlue{};
};

constexpr Terms MakeTerms() {
    Terms t;
    for (int raw = 0; raw < DcValues; ++raw) {
        const int mean = MeanOfRaw(raw);
        t.luma[raw] = (mean - LumaFloor) * LumaGain;
        t.crToRed[raw] = CrToRed * (mean - ChromaZero) + Half;
        t.crToGreen[raw] = CrToGreen * (mean - ChromaZero) + Half;
        t.cbToGreen[raw] = CbToGreen * (mean - ChromaZero);
        t.cbToBlue[raw] = CbToBlue * (mean - ChromaZero) + Half;
    }
    return t;
}
constexpr Terms ColourTerms = MakeTerms();

// A channel's value, 0..255, from its sum in fixed point: the sums of every DC lie within
// [-ClampBias, ClampValues - ClampBias) once shifted.
constexpr int ClampBias = 384;
constexpr int ClampValues = 1024;

constexpr std::array<std::uint8_t, ClampValues> MakeClamp() {
    std::array<std::uint8_t, ClampValues> table{};
    for (int i = 0; i < ClampValues; ++i) {
        table[i] = static_cast<std::uint8_t>(std::clamp(i - ClampBias, 0, 255));
    }
    return table;
}
constexpr std::array<std::uint8_t, ClampValues> Clamp = MakeClamp();

struct Chroma {
    int r, g, b;
};

void PutPixel(std::uint8_t* pixel, int rawLuma, const Chroma& c) {
    const int luma = ColourTerms.luma[rawLuma];
    // An arithmetic shift rounds down below zero where a division would not: both clamp to 0.
    pixel[0] = Clamp[((luma + c.r) >> FractionBits) + ClampBias];
    pixel[1] = Clamp[((luma + c.g) >> FractionBits) + ClampBias];
    pixel[2] = Clamp[((luma + c.b) >> FractionBits) + ClampBias];
}

void PaintDamage(std::uint8_t* pixel) {
    std::copy(ThumbnailDamageColour.begin(), ThumbnailDamageColour.end(), pixel);
}

} // namespace

void MakePortable(const std::uint8_t* frame, Thumbnail& out) {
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
        const int cr = RawDcOf(block + CrBlockStart);
        const int cb = RawDcOf(block + CbBlockStart);
        const Chroma chroma = {ColourTerms.crToRed[cr],
                               ColourTerms.crToGreen[cr] + ColourTerms.cbToGreen[cb],
                               ColourTerms.cbToBlue[cb]};
        for (int y = 0; y < LumaBlocks; ++y) {
            PutPixel(corner + LumaOffsets[y], RawDcOf(block + LumaBlockStart[y]), chroma);
        }
    }
}

namespace {

// The widest variant this processor runs; chosen once.
MakeFunction Fastest() {
#if defined(REELTUNE_X86_THUMBNAIL)
    return HasAvx2() ? MakeAvx2 : MakePortable;
#else
    return MakePortable;
#endif
}

const MakeFunction FastestMake = Fastest();

} // namespace

int AvailableVariants(Variant* out, int capacity) {
    int n = 0;
    auto add = [&](const char* name, MakeFunction make) {
        if (n < capacity) {
            out[n++] = {name, make};
        }
    };
    add("Portable", MakePortable);
#if defined(REELTUNE_X86_THUMBNAIL)
    if (HasAvx2()) {
        add("Avx2", MakeAvx2);
    }
#endif
    return n;
}

} // namespace thumbnail

void MakeThumbnail(const std::uint8_t* frame, Thumbnail& out) {
    thumbnail::FastestMake(frame, out);
}

} // namespace dv
