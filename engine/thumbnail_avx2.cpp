#include "engine/thumbnail_variants.h"

#if defined(REELTUNE_X86_THUMBNAIL)

#include "engine/videolayout.h"

#include <immintrin.h>

// Only these functions use AVX2 instructions, and only after HasAvx2() said yes: the rest of
// the program stays runnable on any x86-64 processor.
#define REELTUNE_AVX2 __attribute__((target("avx2")))

// Two passes over a frame. The first walks the video blocks in the order the frame holds them,
// so that the reading of memory runs straight on, and keeps the seven bytes a thumbnail needs
// of each (STA and the first byte of each DC) in the picture's order. The second draws sixteen
// macroblocks of a picture row at a time from those bytes, in 16-bit lanes.
namespace dv::thumbnail {
namespace {

constexpr int Lanes = 16; // macroblocks at a time, one to a 16-bit lane
constexpr int MacroblocksAcross = PictureWidth / MacroblockSize; // 45
constexpr int MacroblocksDown = PictureHeight / MacroblockSize;  // 36
constexpr int Stride = ThumbnailWidth * ThumbnailChannels;
constexpr int PixelsPerMacroblock = MacroblockSize / DctBlockSize; // 2 across, 2 down

// Where each row's runs of sixteen macroblocks begin: the last run ends at the row's end and so
// overlaps the one before it, whose damage it must not count again.
constexpr std::array<int, 3> RunStarts = {0, Lanes, MacroblocksAcross - Lanes};
constexpr int OverlappingLanes = RunStarts[1] + Lanes - RunStarts[2];
static_assert(OverlappingLanes >= 0 && OverlappingLanes < Lanes / 2,
              "the runs cover each row once, the overlap within the first eight lanes");

// The bytes kept of a macroblock, eight to a macroblock, in this order.
enum Field { Status, Luma0, Luma1, Luma2, Luma3, Red, Blue, Unused, FieldCount };
using Kept = std::array<std::uint64_t, VideoBlocksPerFrame>; // the picture's order

// Each video block of the frame in the frame's order: where it lies, and where its macroblock
// lies in the picture's order.
struct Pick {
    std::uint32_t source = 0;
    std::uint32_t macroblock = 0;
};

constexpr std::array<Pick, VideoBlocksPerFrame> MakePicks() {
    std::array<Pick, VideoBlocksPerFrame> picks{};
    for (int s = 0; s < SequencesPerFrame; ++s) {
        for (int v = 0; v < VideoBlocksPerSequence; ++v) {
            const MacroblockPlace place = MacroblockOf(s, v);
            picks[s * VideoBlocksPerSequence + v] = {
                static_cast<std::uint32_t>((s * BlocksPerSequence + VideoBlockPosition(v)) *
                                           BlockSize),
                static_cast<std::uint32_t>(place.row * MacroblocksAcross + place.column)};
        }
    }
    return picks;
}
constexpr std::array<Pick, VideoBlocksPerFrame> Picks = MakePicks();

// A video block's seven bytes come from three 16-byte loads inside the block: STA, Y0 and Y1
// from the first, Y2 and Y3 from the second, Cr and Cb from the third.
constexpr int FirstLoad = VideoStatusByte;
constexpr int SecondLoad = LumaBlockStart[2];
constexpr int ThirdLoad = CrBlockStart;
constexpr int LoadBytes = 16;
static_assert(LumaBlockStart[1] < FirstLoad + LoadBytes &&
                  LumaBlockStart[3] < SecondLoad + LoadBytes &&
                  CbBlockStart < ThirdLoad + LoadBytes && ThirdLoad + LoadBytes <= BlockSize,
              "each load holds its bytes and stays inside the block");

using ByteTable = std::array<std::int8_t, 32>;
constexpr std::int8_t None = -1; // a shuffle's zero

// Picks the bytes at `from` (offsets in the load) into the fields `to`; zero elsewhere.
constexpr ByteTable PickFields(std::array<int, 3> from, std::array<int, 3> to) {
    ByteTable t{};
    t.fill(None);
    for (int i = 0; i < 3; ++i) {
        if (to[i] >= 0) {
            t[to[i]] = static_cast<std::int8_t>(from[i]);
        }
    }
    return t;
}
alignas(16) constexpr ByteTable FromFirst = PickFields({0, LumaBlockStart[0] - FirstLoad,
                                                        LumaBlockStart[1] - FirstLoad},
                                                       {Status, Luma0, Luma1});
alignas(16) constexpr ByteTable FromSecond = PickFields({0, LumaBlockStart[3] - SecondLoad, 0},
                                                        {Luma2, Luma3, -1});
alignas(16) constexpr ByteTable FromThird = PickFields({0, CbBlockStart - ThirdLoad, 0},
                                                       {Red, Blue, -1});

REELTUNE_AVX2 inline __m128i Load16(const ByteTable& t) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(t.data()));
}

REELTUNE_AVX2 inline __m256i Load32(const ByteTable& t) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(t.data()));
}

REELTUNE_AVX2 inline __m128i LoadAt(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

REELTUNE_AVX2 void KeepBytes(const std::uint8_t* frame, Kept& kept) {
    const __m128i first = Load16(FromFirst);
    const __m128i second = Load16(FromSecond);
    const __m128i third = Load16(FromThird);
    auto* out = reinterpret_cast<std::uint8_t*>(kept.data());
    for (const Pick& pick : Picks) {
        const std::uint8_t* block = frame + pick.source;
        const __m128i bytes =
            _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(LoadAt(block + FirstLoad), first),
                                      _mm_shuffle_epi8(LoadAt(block + SecondLoad), second)),
                         _mm_shuffle_epi8(LoadAt(block + ThirdLoad), third));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + pick.macroblock * FieldCount), bytes);
    }
}

// Within each 16-byte half, the first eight bytes and the last eight interleaved.
constexpr ByteTable MakeInterleave() {
    ByteTable t{};
    for (int i = 0; i < 32; ++i) {
        const int half = i % 16;
        t[i] = static_cast<std::int8_t>(half / 2 + (half % 2) * 8);
    }
    return t;
}
alignas(32) constexpr ByteTable Interleave = MakeInterleave();

// Where each channel's byte goes in each third of 16 pixels as R G B bytes.
constexpr ByteTable MakeRgb(int channel, int third) {
    ByteTable t{};
    for (int i = 0; i < 32; ++i) {
        const int at = third * 16 + i % 16;
        t[i] = at % ThumbnailChannels == channel ? static_cast<std::int8_t>(at / ThumbnailChannels)
                                                 : None;
    }
    return t;
}
alignas(32) constexpr std::array<std::array<ByteTable, 3>, ThumbnailChannels> Rgb = {
    {{MakeRgb(0, 0), MakeRgb(0, 1), MakeRgb(0, 2)},
     {MakeRgb(1, 0), MakeRgb(1, 1), MakeRgb(1, 2)},
     {MakeRgb(2, 0), MakeRgb(2, 1), MakeRgb(2, 2)}}};

// The fixed point as 16-bit lanes, to the bit: a sum whose fraction is 16 bits is its high
// half plus the carry out of its low half. The luma gain is one plus a fraction.
constexpr int One = 1 << FractionBits;
constexpr int LumaGainFraction = LumaGain - One;
static_assert(LumaGainFraction > 0 && LumaGainFraction < 0x8000, "a 16-bit factor");
constexpr int LowMask = One - 1;
constexpr int SignFlip = 0x8000;           // unsigned 16-bit order as signed
constexpr int LumaBias = 0x80 - LumaFloor; // a raw DC byte as signed, to mean less floor

// A row's eight 32-bit chroma terms of each half, as their high halves and as the bound its low
// half's carry is tested against.
struct Term {
    __m256i high, bound;
};

REELTUNE_AVX2 inline Term Split(__m256i low, __m256i high) {
    const __m256i mask = _mm256_set1_epi32(LowMask);
    return {_mm256_packs_epi32(_mm256_srai_epi32(low, FractionBits),
                               _mm256_srai_epi32(high, FractionBits)),
            _mm256_xor_si256(
                _mm256_packus_epi32(_mm256_and_si256(low, mask), _mm256_and_si256(high, mask)),
                _mm256_set1_epi16(LowMask ^ SignFlip))};
}

REELTUNE_AVX2 inline __m256i Times(__m256i v, int factor) {
    return _mm256_mullo_epi32(v, _mm256_set1_epi32(factor));
}

// The low half of `lanes`' 16-bit lanes, then the high half, as 32-bit lanes: packing them
// back gives the order again.
REELTUNE_AVX2 inline __m256i LowWide(__m256i lanes) {
    return _mm256_srai_epi32(_mm256_unpacklo_epi16(lanes, lanes), 16);
}
REELTUNE_AVX2 inline __m256i HighWide(__m256i lanes) {
    return _mm256_srai_epi32(_mm256_unpackhi_epi16(lanes, lanes), 16);
}

// A luma block's term: its high half and its low half, flipped for the signed comparison.
struct Luma {
    __m256i high, low;
};

REELTUNE_AVX2 inline Luma LumaOf(__m256i signedBytes) {
    const __m256i y = _mm256_add_epi16(signedBytes, _mm256_set1_epi16(LumaBias));
    const __m256i gain = _mm256_set1_epi16(LumaGainFraction);
    return {_mm256_add_epi16(y, _mm256_mulhi_epi16(y, gain)),
            _mm256_xor_si256(_mm256_mullo_epi16(y, gain), _mm256_set1_epi16(SignFlip))};
}

REELTUNE_AVX2 inline __m256i Channel(const Luma& luma, const Term& chroma) {
    const __m256i carry = _mm256_cmpgt_epi16(luma.low, chroma.bound);
    return _mm256_sub_epi16(_mm256_add_epi16(luma.high, chroma.high), carry);
}

// One channel of a picture row's 32 pixels as bytes, from the left and right luma blocks'
// values, clamped by the packing: each half holds eight macroblocks' 16 pixels in order.
REELTUNE_AVX2 inline __m256i Pixels(__m256i left, __m256i right) {
    return _mm256_shuffle_epi8(_mm256_packus_epi16(left, right), Load32(Interleave));
}

REELTUNE_AVX2 inline __m256i Place(__m256i channel, int c, int third) {
    return _mm256_shuffle_epi8(channel, Load32(Rgb[c][third]));
}

// 32 pixels as R G B bytes, the damaged ones in the damage colour.
REELTUNE_AVX2 inline void StoreRow(std::uint8_t* out, __m256i red, __m256i green, __m256i blue,
                                   __m256i clean) {
    red = _mm256_blendv_epi8(_mm256_set1_epi8(static_cast<char>(ThumbnailDamageColour[0])), red,
                             clean);
    green = _mm256_blendv_epi8(_mm256_set1_epi8(static_cast<char>(ThumbnailDamageColour[1])), green,
                               clean);
    blue = _mm256_blendv_epi8(_mm256_set1_epi8(static_cast<char>(ThumbnailDamageColour[2])), blue,
                              clean);
    __m256i thirds[3];
    for (int t = 0; t < 3; ++t) {
        thirds[t] = _mm256_or_si256(_mm256_or_si256(Place(red, 0, t), Place(green, 1, t)),
                                    Place(blue, 2, t));
    }
    auto* at = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(at, _mm256_permute2x128_si256(thirds[0], thirds[1], 0x20));
    _mm256_storeu_si256(at + 1, _mm256_permute2x128_si256(thirds[2], thirds[0], 0x30));
    _mm256_storeu_si256(at + 2, _mm256_permute2x128_si256(thirds[1], thirds[2], 0x31));
}

// A field of sixteen macroblocks as signed bytes in 16-bit lanes, the first eight macroblocks
// in the low half.
REELTUNE_AVX2 inline __m256i LowField(__m256i pair) {
    return _mm256_srai_epi16(_mm256_unpacklo_epi8(pair, pair), 8);
}
REELTUNE_AVX2 inline __m256i HighField(__m256i pair) {
    return _mm256_srai_epi16(_mm256_unpackhi_epi8(pair, pair), 8);
}

} // namespace

REELTUNE_AVX2 void MakeAvx2(const std::uint8_t* frame, Thumbnail& out) {
    Kept kept;
    KeepBytes(frame, kept);
    const auto* keptBytes = reinterpret_cast<const std::uint8_t*>(kept.data());
    int damagedMacroblocks = 0;
    for (int row = 0; row < MacroblocksDown; ++row) {
        std::uint8_t* top = out.rgb.data() + row * PixelsPerMacroblock * Stride;
        for (int start : RunStarts) {
            // Sixteen macroblocks' fields, turned to two fields a register: each half holds
            // the field of eight macroblocks, the first eight in the low halves.
            const auto* at = reinterpret_cast<const __m256i*>(
                keptBytes + (row * MacroblocksAcross + start) * FieldCount);
            __m256i q[4];
            for (int i = 0; i < 4; ++i) {
                q[i] = _mm256_shuffle_epi8(_mm256_loadu_si256(at + i), Load32(Interleave));
            }
            const __m256i a = _mm256_permute2x128_si256(q[0], q[2], 0x20);
            const __m256i b = _mm256_permute2x128_si256(q[0], q[2], 0x31);
            const __m256i c = _mm256_permute2x128_si256(q[1], q[3], 0x20);
            const __m256i d = _mm256_permute2x128_si256(q[1], q[3], 0x31);
            const __m256i abLow = _mm256_unpacklo_epi16(a, b), abHigh = _mm256_unpackhi_epi16(a, b);
            const __m256i cdLow = _mm256_unpacklo_epi16(c, d), cdHigh = _mm256_unpackhi_epi16(c, d);
            const __m256i statusLuma0 = _mm256_unpacklo_epi32(abLow, cdLow);
            const __m256i luma12 = _mm256_unpackhi_epi32(abLow, cdLow);
            const __m256i luma3Red = _mm256_unpacklo_epi32(abHigh, cdHigh);
            const __m256i blue = _mm256_unpackhi_epi32(abHigh, cdHigh);

            const __m256i status = _mm256_unpacklo_epi8(statusLuma0, statusLuma0);
            const __m256i cleanLanes = _mm256_cmpeq_epi16(
                _mm256_and_si256(status, _mm256_set1_epi16(0xF0)), _mm256_setzero_si256());
            const __m256i cleanBytes = _mm256_packs_epi16(cleanLanes, cleanLanes);
            const __m256i clean = _mm256_shuffle_epi8(cleanBytes, Load32(Interleave));

            const Luma luma[LumaBlocks] = {LumaOf(HighField(statusLuma0)), LumaOf(LowField(luma12)),
                                           LumaOf(HighField(luma12)), LumaOf(LowField(luma3Red))};
            const __m256i cr = HighField(luma3Red);
            const __m256i cb = LowField(blue);
            const __m256i half = _mm256_set1_epi32(Half);
            const __m256i crLow = LowWide(cr), crHigh = HighWide(cr);
            const __m256i cbLow = LowWide(cb), cbHigh = HighWide(cb);
            const Term red = Split(_mm256_add_epi32(Times(crLow, CrToRed), half),
                                   _mm256_add_epi32(Times(crHigh, CrToRed), half));
            const Term green =
                Split(_mm256_add_epi32(_mm256_add_epi32(Times(crLow, CrToGreen), half),
                                       Times(cbLow, CbToGreen)),
                      _mm256_add_epi32(_mm256_add_epi32(Times(crHigh, CrToGreen), half),
                                       Times(cbHigh, CbToGreen)));
            const Term blueTerm = Split(_mm256_add_epi32(Times(cbLow, CbToBlue), half),
                                        _mm256_add_epi32(Times(cbHigh, CbToBlue), half));

            std::uint8_t* corner = top + start * PixelsPerMacroblock * ThumbnailChannels;
            for (int line = 0; line < PixelsPerMacroblock; ++line) {
                const Luma& left = luma[line * PixelsPerMacroblock];
                const Luma& right = luma[line * PixelsPerMacroblock + 1];
                StoreRow(corner + line * Stride, Pixels(Channel(left, red), Channel(right, red)),
                         Pixels(Channel(left, green), Channel(right, green)),
                         Pixels(Channel(left, blueTerm), Channel(right, blueTerm)), clean);
            }
            // Bytes 0-7 and 16-23 of the mask are the sixteen macroblocks.
            unsigned damaged =
                ~static_cast<unsigned>(_mm256_movemask_epi8(cleanBytes)) & 0x00FF00FFu;
            if (start == RunStarts.back()) {
                damaged &= ~((1u << OverlappingLanes) - 1);
            }
            damagedMacroblocks += __builtin_popcount(damaged);
        }
    }
    out.damagedMacroblocks = damagedMacroblocks;
}

bool HasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

} // namespace dv::thumbnail

#endif
