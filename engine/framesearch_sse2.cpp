/*
 * Finds the next offset whose first two DIF blocks carry a 625/50 frame start's identifiers,
 * sixteen offsets a step, with SSE2 compares whose movemask gives one bit per offset; the search
 * runs it where the processor reports no AVX2.
 */
#include "engine/framesearch_prefilter.h"

#if defined(REELTUNE_X86_SEARCH)

#include <emmintrin.h>

namespace dv::prefilter {
namespace {

constexpr int Lanes = 16;

__m128i Load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__m128i Bytes(std::uint8_t value) {
    return _mm_set1_epi8(static_cast<char>(value));
}

// Non-zero bytes where the block at `block` (sixteen offsets from there) misidentifies itself.
__m128i Mismatch(const std::uint8_t* block, std::uint8_t id0, std::uint8_t dbn) {
    const __m128i type =
        _mm_xor_si128(_mm_and_si128(Load(block + Id0), Bytes(SectionTypeMask)), Bytes(id0));
    const __m128i sequence = _mm_xor_si128(_mm_and_si128(Load(block + Id1), Bytes(SequenceMask)),
                                           Bytes(FirstSequenceId1));
    const __m128i number = _mm_xor_si128(Load(block + Id2), Bytes(dbn));
    return _mm_or_si128(_mm_or_si128(type, sequence), number);
}

// One bit per offset p .. p + 15 that fits.
std::uint32_t Fits(const std::uint8_t* p) {
    // Zero only where all six identifier tests pass at that offset, so the equality with zero
    // marks the offsets that fit.
    const __m128i mismatch = _mm_or_si128(Mismatch(p, HeaderId0, HeaderDbn),
                                          Mismatch(p + BlockSize, SubcodeId0, FirstSubcodeDbn));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(mismatch, _mm_setzero_si128())));
}

} // namespace

std::int64_t NextCandidateSse2(const std::uint8_t* window, std::int64_t from, std::int64_t last) {
    for (std::int64_t base = from; base <= last; base += Lanes) {
        std::uint32_t fits = Fits(window + base);
        // The last step can reach past `last`; the mask keeps offsets up to it only, e.g. last -
        // base = 4 keeps bits 0 to 4.
        if (last - base < Lanes) {
            fits &= LowBits(last - base + 1);
        }
        if (fits != 0) {
            // Movemask puts byte i in bit i, so the lowest set bit is the first fitting offset.
            return base + __builtin_ctz(fits);
        }
    }
    return -1;
}

} // namespace dv::prefilter

#endif
