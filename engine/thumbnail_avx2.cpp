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
enum Field { Status, Luma0, Luma1, Luma2, Luma3, Cr, Cb, Unused, FieldCount };
using Kept = std::array<std::uint64_t, VideoBlocksPerFrame>; // the picture's order

// Where each video block's macroblock's bytes are kept (in bytes, the picture's order), the
// blocks in the frame's order: runs of fifteen neighbours, the audio block between runs skipped.
constexpr int RunsPerSequence = VideoBlocksPerSequence / VideoBlocksPerRun;
static_assert(RunsPerSequence * VideoBlocksPerRun == VideoBlocksPerSequence &&
                  VideoBlockPosition(VideoBlocksPerRun - 1) ==
                      VideoBlockPosition(0) + VideoBlocksPerRun - 1,
              "a run's video blocks follow one another");

static_assert(VideoBlocksPerFrame * FieldCount <= 0xFFFF, "a place kept in 16 bits");
constexpr std::array<std::uint16_t, VideoBlocksPerFrame> MakeMacroblocks() {
    std::array<std::uint16_t, VideoBlocksPerFrame> macroblocks{};
    for (int s = 0; s < SequencesPerFrame; ++s) {
        for (int v = 0; v < VideoBlocksPerSequence; ++v) {
            const MacroblockPlace place = MacroblockOf(s, v);
            macroblocks[s * VideoBlocksPerSequence + v] = static_cast<std::uint16_t>(
                (place.row * MacroblocksAcross + place.column) * FieldCount);
        }
    }
    return macroblocks;
}
constexpr std::array<std::uint16_t, VideoBlocksPerFrame> Macroblocks = MakeMacroblocks();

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
                                                       {Cr, Cb, -1});

REELTUNE_AVX2 inline __m128i Load16(const ByteTable& t) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data()));
}

REELTUNE_AVX2 inline __m256i Load32(const ByteTable& t) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.data()));
}

REELTUNE_AVX2 inline __m128i LoadAt(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Two neighbouring video blocks at once, one in each half.
REELTUNE_AVX2 inline __m256i LoadPairAt(const std::uint8_t* p) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(LoadAt(p)), LoadAt(p + BlockSize), 1);
}

REELTUNE_AVX2 inline void Store8(std::uint8_t* out, __m128i bytes) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
}

REELTUNE_AVX2 void KeepBytes(const std::uint8_t* frame, Kept& kept) {
    const __m256i first = _mm256_broadcastsi128_si256(Load16(FromFirst));
    const __m256i second = _mm256_broadcastsi128_si256(Load16(FromSecond));
    const __m256i third = _mm256_broadcastsi128_si256(Load16(FromThird));
    auto* out = reinterpret_cast<std::uint8_t*>(kept.data());
    const std::uint16_t* place = Macroblocks.data();
    for (int s = 0; s < SequencesPerFrame; ++s) {
        for (int run = 0; run < RunsPerSequence; ++run) {
            const std::uint8_t* block =
                frame +
                (s * BlocksPerSequence + VideoBlockPosition(run * VideoBlocksPerRun)) * BlockSize;
            for (int i = 0; i + 1 < VideoBlocksPerRun; i += 2, block += 2 * BlockSize, place += 2) {
                const __m256i bytes = _mm256_or_si256(
                    _mm256_or_si256(_mm256_shuffle_epi8(LoadPairAt(block + FirstLoad), first),
                                    _mm256_shuffle_epi8(LoadPairAt(block + SecondLoad), second)),
                    _mm256_shuffle_epi8(LoadPairAt(block + ThirdLoad), third));
                Store8(out + place[0], _mm256_castsi256_si128(bytes));
                Store8(out + place[1], _mm256_extracti128_si256(bytes, 1));
            }
            static_assert(VideoBlocksPerRun % 2 == 1, "a run's last block on its own");
            Store8(out + *place++,
                   _mm_or_si128(
                       _mm_or_si128(_mm_shuffle_epi8(LoadAt(block + FirstLoad),
                                                     _mm256_castsi256_si128(first)),
                                    _mm_shuffle_epi8(LoadAt(block + SecondLoad),
                                                     _mm256_castsi256_si128(second))),
                       _mm_shuffle_epi8(LoadAt(block + ThirdLoad), _mm256_castsi256_si128(third))));
        }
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

// A picture row's 16 pixels of a channel, packed as the left pixels of eight macroblocks then
// their right ones, spread so that each byte lies where one of the three 16-byte thirds of
// the pixels as R G B bytes wants it: the channel falls on different places in each third.
constexpr int ThirdOf(int channel, int place) {
    return ((channel - place) % ThumbnailChannels + ThumbnailChannels) % ThumbnailChannels;
}

constexpr ByteTable MakeSpread(int channel) {
    ByteTable t{};
    for (int i = 0; i < 32; ++i) {
        const int place = i % 16;
        const int pixel = (ThirdOf(channel, place) * 16 + place) / ThumbnailChannels;
        t[i] = static_cast<std::int8_t>((pixel % 2) * 8 + pixel / 2);
    }
    return t;
}
alignas(32) constexpr std::array<ByteTable, ThumbnailChannels> Spread = {
    MakeSpread(0), MakeSpread(1), MakeSpread(2)};

// The places k, k + 3, ... of each 16 bytes, as a blend's mask: green's in third 1 - k, blue's
// in third 2 - k (modulo three).
constexpr ByteTable MakeEveryThird(int k) {
    ByteTable t{};
    for (int i = 0; i < 32; ++i) {
        t[i] = (i % 16) % ThumbnailChannels == k ? None : 0;
    }
    return t;
}
alignas(32) constexpr std::array<ByteTable, ThumbnailChannels> EveryThird = {
    MakeEveryThird(0), MakeEveryThird(1), MakeEveryThird(2)};

// The fixed point in 16-bit lanes, to the bit: a sum whose fraction is 16 bits is the sum of
// its parts' high halves plus the carry out of their low halves. Each factor is a whole part
// and a 16-bit fraction; the rounding half goes with the luma term, which every channel shares.
constexpr int One = 1 << FractionBits;
constexpr int WholeOf(int factor) {
    return (factor + One / 2) >> FractionBits;
}
constexpr int FractionOf(int factor) {
    return factor - WholeOf(factor) * One;
}
static_assert(FractionOf(LumaGain) >= 0 && WholeOf(LumaGain) == 1, "luma gain is one and more");
constexpr int LowFlip = 0x7FFF;            // a low half to the bound its carry is tested against
constexpr int SignFlip = 0x8000;           // unsigned 16-bit order to signed order
constexpr int StaMask = 0xF0;              // STA, the high nibble of a video block's byte 3
constexpr int LumaBias = 0x80 - LumaFloor; // a raw DC byte as signed, to mean less floor

// A 16-bit constant in every lane, from a table.
template <int V> struct Words {
    static constexpr std::array<std::int16_t, 16> Make() {
        std::array<std::int16_t, 16> w{};
        w.fill(static_cast<std::int16_t>(V));
        return w;
    }
    alignas(32) static constexpr std::array<std::int16_t, 16> lanes = Make();
};

template <int V> REELTUNE_AVX2 inline __m256i Set() {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Words<V>::lanes.data()));
}

// A sum's high half, and the bound past which a luma term's low half carries into it.
struct Term {
    __m256i high, bound;
};

// A 16-bit lane times a factor's whole part, the small ones by additions.
template <int Whole> REELTUNE_AVX2 inline __m256i TimesWhole(__m256i v) {
    if constexpr (Whole == 0) {
        return _mm256_setzero_si256();
    } else if constexpr (Whole == 1) {
        return v;
    } else if constexpr (Whole == -1) {
        return _mm256_sub_epi16(_mm256_setzero_si256(), v);
    } else if constexpr (Whole == 2) {
        return _mm256_add_epi16(v, v);
    } else {
        return _mm256_mullo_epi16(v, Set<Whole>());
    }
}

// The high half of a term, less its fraction's, and the fraction's product.
template <int Factor> REELTUNE_AVX2 inline Term ProductOf(__m256i v) {
    const __m256i fraction = Set<FractionOf(Factor)>();
    return {_mm256_add_epi16(TimesWhole<WholeOf(Factor)>(v), _mm256_mulhi_epi16(v, fraction)),
            _mm256_mullo_epi16(v, fraction)};
}

// A chroma term: its high half, and the bound its low half sets for a luma term's carry.
template <int Factor> REELTUNE_AVX2 inline Term TermOf(__m256i v) {
    const Term p = ProductOf<Factor>(v);
    return {p.high, _mm256_xor_si256(p.bound, Set<LowFlip>())};
}

// Green's two chroma terms as one.
template <int AFactor, int BFactor> REELTUNE_AVX2 inline Term SumOf(__m256i a, __m256i b) {
    const Term pa = ProductOf<AFactor>(a), pb = ProductOf<BFactor>(b);
    const __m256i carry = _mm256_cmpgt_epi16(_mm256_xor_si256(pa.bound, Set<SignFlip>()),
                                             _mm256_xor_si256(pb.bound, Set<LowFlip>()));
    return {_mm256_sub_epi16(_mm256_add_epi16(pa.high, pb.high), carry),
            _mm256_xor_si256(_mm256_add_epi16(pa.bound, pb.bound), Set<LowFlip>())};
}

// A luma block's term with the rounding half: its high half, and its low half in signed order
// (the half flips the top bit that the signed order flips back, so the product's low half).
struct Luma {
    __m256i high, low;
};

REELTUNE_AVX2 inline Luma LumaOf(__m256i signedBytes) {
    const __m256i y = _mm256_add_epi16(signedBytes, Set<LumaBias>());
    const __m256i fraction = Set<FractionOf(LumaGain)>();
    const __m256i low = _mm256_mullo_epi16(y, fraction);
    // The half carries where the low half's top bit is set.
    const __m256i high = _mm256_add_epi16(y, _mm256_mulhi_epi16(y, fraction));
    return {_mm256_sub_epi16(high, _mm256_srai_epi16(low, 15)), low};
}

REELTUNE_AVX2 inline __m256i Channel(const Luma& luma, const Term& chroma) {
    const __m256i carry = _mm256_cmpgt_epi16(luma.low, chroma.bound);
    return _mm256_sub_epi16(_mm256_add_epi16(luma.high, chroma.high), carry);
}

// One channel of a picture row's 32 pixels as bytes, clamped by the packing, the damaged ones
// in the damage colour's, spread for the R G B thirds.
template <bool Damaged>
REELTUNE_AVX2 inline __m256i Spreaded(__m256i left, __m256i right, __m256i clean, int c) {
    __m256i bytes = _mm256_packus_epi16(left, right);
    if constexpr (Damaged) {
        bytes = _mm256_blendv_epi8(_mm256_set1_epi8(static_cast<char>(ThumbnailDamageColour[c])),
                                   bytes, clean);
    }
    return _mm256_shuffle_epi8(bytes, Load32(Spread[c]));
}

// 32 pixels as R G B bytes: each half of the registers holds sixteen.
REELTUNE_AVX2 inline void StoreRow(std::uint8_t* out, __m256i red, __m256i green, __m256i blue) {
    __m256i thirds[3];
    for (int t = 0; t < 3; ++t) {
        const ByteTable& takesGreen = EveryThird[(1 - t + ThumbnailChannels) % ThumbnailChannels];
        const ByteTable& takesBlue = EveryThird[(2 - t + ThumbnailChannels) % ThumbnailChannels];
        thirds[t] = _mm256_blendv_epi8(_mm256_blendv_epi8(red, green, Load32(takesGreen)), blue,
                                       Load32(takesBlue));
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

// A picture row of a run from its left and right luma blocks.
template <bool Damaged>
REELTUNE_AVX2 inline void StoreLine(std::uint8_t* out, const Luma& left, const Luma& right,
                                    const Term& red, const Term& green, const Term& blue,
                                    __m256i clean) {
    StoreRow(out, Spreaded<Damaged>(Channel(left, red), Channel(right, red), clean, 0),
             Spreaded<Damaged>(Channel(left, green), Channel(right, green), clean, 1),
             Spreaded<Damaged>(Channel(left, blue), Channel(right, blue), clean, 2));
}

// A run's two picture rows, each luma term made where its row needs it; the damage colour
// only where a macroblock is damaged.
template <bool Damaged>
REELTUNE_AVX2 inline void StoreRows(std::uint8_t* corner, __m256i statusLuma0, __m256i luma12,
                                    __m256i luma3Red, const Term& red, const Term& green,
                                    const Term& blue, __m256i clean) {
    StoreLine<Damaged>(corner, LumaOf(HighField(statusLuma0)), LumaOf(LowField(luma12)), red, green,
                       blue, clean);
    StoreLine<Damaged>(corner + Stride, LumaOf(HighField(luma12)), LumaOf(LowField(luma3Red)), red,
                       green, blue, clean);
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
            const __m256i cleanLanes = _mm256_cmpeq_epi16(_mm256_and_si256(status, Set<StaMask>()),
                                                          _mm256_setzero_si256());
            // Bytes 0-7 and 8-15 of each half are the same eight macroblocks.
            const __m256i clean = _mm256_packs_epi16(cleanLanes, cleanLanes);

            const __m256i cr = HighField(luma3Red);
            const __m256i cb = LowField(blue);
            const Term red = TermOf<CrToRed>(cr);
            const Term green = SumOf<CrToGreen, CbToGreen>(cr, cb);
            const Term blueTerm = TermOf<CbToBlue>(cb);

            std::uint8_t* corner = top + start * PixelsPerMacroblock * ThumbnailChannels;
            // Bytes 0-7 and 16-23 of the mask are the sixteen macroblocks.
            unsigned damaged = ~static_cast<unsigned>(_mm256_movemask_epi8(clean)) & 0x00FF00FFu;
            if (damaged == 0) {
                StoreRows<false>(corner, statusLuma0, luma12, luma3Red, red, green, blueTerm,
                                 clean);
            } else {
                StoreRows<true>(corner, statusLuma0, luma12, luma3Red, red, green, blueTerm, clean);
            }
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
