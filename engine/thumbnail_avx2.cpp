#include "engine/thumbnail_variants.h"

#if defined(REELTUNE_X86_THUMBNAIL)

#include "engine/videolayout.h"

#include <cstring>
#include <immintrin.h>

// Only these functions use AVX2 instructions, and only after HasAvx2() said yes: the rest of
// the program stays runnable on any x86-64 processor.
#define REELTUNE_AVX2 __attribute__((target("avx2")))

namespace dv::thumbnail {
namespace {

constexpr int Lanes = 8; // macroblocks at a time, one to a 32-bit lane
constexpr int MacroblocksAcross = PictureWidth / MacroblockSize; // 45
constexpr int MacroblocksDown = PictureHeight / MacroblockSize;  // 36
constexpr int Stride = ThumbnailWidth * ThumbnailChannels;
constexpr int PixelsPerMacroblock = MacroblockSize / DctBlockSize; // 2 across, 2 down

// Where each row's runs of eight macroblocks begin: the last run ends at the row's end and so
// overlaps the one before it, whose damage it must not count again.
constexpr std::array<int, 6> RunStarts = {0, 8, 16, 24, 32, MacroblocksAcross - Lanes};
constexpr int OverlappingLanes = RunStarts[4] + Lanes - RunStarts[5];
static_assert(OverlappingLanes >= 0 && OverlappingLanes < Lanes, "the runs cover each row once");

// The byte offset in the frame of each macroblock's video block, the picture's rows top to
// bottom: eight neighbours of a row are gathered at once.
constexpr std::array<std::int32_t, VideoBlocksPerFrame> MakeSources() {
    std::array<std::int32_t, VideoBlocksPerFrame> sources{};
    for (int s = 0; s < SequencesPerFrame; ++s) {
        for (int v = 0; v < VideoBlocksPerSequence; ++v) {
            const MacroblockPlace place = MacroblockOf(s, v);
            sources[place.row * MacroblocksAcross + place.column] =
                (s * BlocksPerSequence + VideoBlockPosition(v)) * BlockSize;
        }
    }
    return sources;
}
constexpr std::array<std::int32_t, VideoBlocksPerFrame> Sources = MakeSources();

// The first byte of a DC coefficient, flipped in its sign bit, is the block's mean: the DC's
// lowest bit falls away in the halving.
constexpr int MeanFlip = 0x80;
constexpr int StaMask = 0xF0;

// One byte of each of eight video blocks, widened to a 32-bit lane: loaded one by one, which
// costs less than a gather on processors whose gathers are slow.
REELTUNE_AVX2 inline __m256i BytesAt(const std::uint8_t* const* blocks, int offset) {
    __m128i v = _mm_cvtsi32_si128(blocks[0][offset]);
    v = _mm_insert_epi8(v, blocks[1][offset], 1);
    v = _mm_insert_epi8(v, blocks[2][offset], 2);
    v = _mm_insert_epi8(v, blocks[3][offset], 3);
    v = _mm_insert_epi8(v, blocks[4][offset], 4);
    v = _mm_insert_epi8(v, blocks[5][offset], 5);
    v = _mm_insert_epi8(v, blocks[6][offset], 6);
    v = _mm_insert_epi8(v, blocks[7][offset], 7);
    return _mm256_cvtepu8_epi32(v);
}

// Bytes 3 and 4 of each of eight video blocks, in the low 16 bits of a lane.
REELTUNE_AVX2 inline __m256i HeadsAt(const std::uint8_t* const* blocks) {
    auto pair = [&](int i) {
        std::uint16_t bytes;
        std::memcpy(&bytes, blocks[i] + VideoStatusByte, sizeof bytes); // little-endian
        return bytes;
    };
    __m128i v = _mm_cvtsi32_si128(pair(0));
    v = _mm_insert_epi16(v, pair(1), 1);
    v = _mm_insert_epi16(v, pair(2), 2);
    v = _mm_insert_epi16(v, pair(3), 3);
    v = _mm_insert_epi16(v, pair(4), 4);
    v = _mm_insert_epi16(v, pair(5), 5);
    v = _mm_insert_epi16(v, pair(6), 6);
    v = _mm_insert_epi16(v, pair(7), 7);
    return _mm256_cvtepu16_epi32(v);
}

// The mean of eight DCT blocks from the first bytes of their DCs.
REELTUNE_AVX2 inline __m256i MeanAt(const std::uint8_t* const* blocks, int offset) {
    return _mm256_xor_si256(BytesAt(blocks, offset), _mm256_set1_epi32(MeanFlip));
}

REELTUNE_AVX2 inline __m256i Times(__m256i v, int factor) {
    return _mm256_mullo_epi32(v, _mm256_set1_epi32(factor));
}

// One channel of eight macroblocks' pixels from a luma term and a chroma term, 0..255 once
// packed, or the damage colour's where the macroblock is damaged.
REELTUNE_AVX2 inline __m256i Channel(__m256i luma, __m256i chroma, __m256i damaged, int damage) {
    const __m256i value = _mm256_srai_epi32(_mm256_add_epi32(luma, chroma), FractionBits);
    return _mm256_blendv_epi8(value, _mm256_set1_epi32(damage), damaged);
}

// A channel of one picture row's sixteen pixels, in order, as 16-bit values: the left luma
// block's pixel of each macroblock, then the right one's.
REELTUNE_AVX2 inline __m256i RowOf(__m256i left, __m256i right) {
    return _mm256_packs_epi32(_mm256_unpacklo_epi32(left, right),
                              _mm256_unpackhi_epi32(left, right));
}

// Sixteen pixels as R G B bytes, eight from each half of the registers.
REELTUNE_AVX2 inline void StoreRow(std::uint8_t* out, __m256i red, __m256i green, __m256i blue) {
    const __m256i rg = _mm256_packus_epi16(red, green); // R of 8 pixels, then their G
    const __m256i bb = _mm256_packus_epi16(blue, blue); // B of 8 pixels, twice
    constexpr char No = -1;
    const __m256i headRg = _mm256_setr_epi8(0, 8, No, 1, 9, No, 2, 10, No, 3, 11, No, 4, 12, No, 5,
                                            0, 8, No, 1, 9, No, 2, 10, No, 3, 11, No, 4, 12, No, 5);
    const __m256i headB =
        _mm256_setr_epi8(No, No, 0, No, No, 1, No, No, 2, No, No, 3, No, No, 4, No, No, No, 0, No,
                         No, 1, No, No, 2, No, No, 3, No, No, 4, No);
    const __m256i tailRg =
        _mm256_setr_epi8(13, No, 6, 14, No, 7, 15, No, No, No, No, No, No, No, No, No, 13, No, 6,
                         14, No, 7, 15, No, No, No, No, No, No, No, No, No);
    const __m256i tailB =
        _mm256_setr_epi8(No, 5, No, No, 6, No, No, 7, No, No, No, No, No, No, No, No, No, 5, No, No,
                         6, No, No, 7, No, No, No, No, No, No, No, No);
    const __m256i head =
        _mm256_or_si256(_mm256_shuffle_epi8(rg, headRg), _mm256_shuffle_epi8(bb, headB));
    const __m256i tail =
        _mm256_or_si256(_mm256_shuffle_epi8(rg, tailRg), _mm256_shuffle_epi8(bb, tailB));
    constexpr int Half = 8 * ThumbnailChannels; // bytes of eight pixels
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(head));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_castsi256_si128(tail));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + Half), _mm256_extracti128_si256(head, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + Half + 16),
                     _mm256_extracti128_si256(tail, 1));
}

} // namespace

REELTUNE_AVX2 void MakeAvx2(const std::uint8_t* frame, Thumbnail& out) {
    int damagedMacroblocks = 0;
    const __m256i lumaFloor = _mm256_set1_epi32(LumaFloor);
    const __m256i chromaZero = _mm256_set1_epi32(ChromaZero);
    const __m256i half = _mm256_set1_epi32(Half);
    for (int row = 0; row < MacroblocksDown; ++row) {
        std::uint8_t* top = out.rgb.data() + row * PixelsPerMacroblock * Stride;
        for (int start : RunStarts) {
            const std::int32_t* sources = Sources.data() + row * MacroblocksAcross + start;
            const std::uint8_t* blocks[Lanes];
            for (int i = 0; i < Lanes; ++i) {
                blocks[i] = frame + sources[i];
            }
            // Byte 3 holds STA and byte 4 begins Y0: one load for both.
            const __m256i head = HeadsAt(blocks);
            const __m256i damaged = _mm256_xor_si256(
                _mm256_cmpeq_epi32(_mm256_and_si256(head, _mm256_set1_epi32(StaMask)),
                                   _mm256_setzero_si256()),
                _mm256_set1_epi32(-1));
            __m256i luma[LumaBlocks] = {
                _mm256_xor_si256(_mm256_srli_epi32(head, 8), _mm256_set1_epi32(MeanFlip)),
                MeanAt(blocks, LumaBlockStart[1]), MeanAt(blocks, LumaBlockStart[2]),
                MeanAt(blocks, LumaBlockStart[3])};
            for (__m256i& term : luma) {
                term = Times(_mm256_sub_epi32(term, lumaFloor), LumaGain);
            }
            const __m256i cr = _mm256_sub_epi32(MeanAt(blocks, CrBlockStart), chromaZero);
            const __m256i cb = _mm256_sub_epi32(MeanAt(blocks, CbBlockStart), chromaZero);
            const __m256i red = _mm256_add_epi32(Times(cr, CrToRed), half);
            const __m256i green = _mm256_add_epi32(_mm256_add_epi32(Times(cr, CrToGreen), half),
                                                   Times(cb, CbToGreen));
            const __m256i blue = _mm256_add_epi32(Times(cb, CbToBlue), half);
            __m256i r[LumaBlocks], g[LumaBlocks], b[LumaBlocks];
            for (int y = 0; y < LumaBlocks; ++y) {
                r[y] = Channel(luma[y], red, damaged, ThumbnailDamageColour[0]);
                g[y] = Channel(luma[y], green, damaged, ThumbnailDamageColour[1]);
                b[y] = Channel(luma[y], blue, damaged, ThumbnailDamageColour[2]);
            }
            std::uint8_t* corner = top + start * PixelsPerMacroblock * ThumbnailChannels;
            StoreRow(corner, RowOf(r[0], r[1]), RowOf(g[0], g[1]), RowOf(b[0], b[1]));
            StoreRow(corner + Stride, RowOf(r[2], r[3]), RowOf(g[2], g[3]), RowOf(b[2], b[3]));
            int mask = _mm256_movemask_ps(_mm256_castsi256_ps(damaged));
            if (start == RunStarts.back()) {
                mask &= ~((1 << OverlappingLanes) - 1);
            }
            damagedMacroblocks += __builtin_popcount(static_cast<unsigned>(mask));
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
