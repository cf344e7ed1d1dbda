#include "engine/framesearch_prefilter.h"

#if defined(REELTUNE_X86_SEARCH)

#include <immintrin.h>

// Only these functions use AVX2 instructions, and only after HasAvx2() said yes: the rest of
// the program stays runnable on any x86-64 processor.
#define REELTUNE_AVX2 __attribute__((target("avx2")))

namespace dv::prefilter {
namespace {

constexpr int Lanes = 32;

REELTUNE_AVX2 inline __m256i Load(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

REELTUNE_AVX2 inline __m256i Bytes(std::uint8_t value) {
    return _mm256_set1_epi8(static_cast<char>(value));
}

// Non-zero bytes where the block at `block` (32 offsets from there) misidentifies itself.
REELTUNE_AVX2 inline __m256i Mismatch(const std::uint8_t* block, std::uint8_t id0,
                                      std::uint8_t dbn) {
    const __m256i type =
        _mm256_xor_si256(_mm256_and_si256(Load(block + Id0), Bytes(SectionTypeMask)), Bytes(id0));
    const __m256i sequence = _mm256_xor_si256(
        _mm256_and_si256(Load(block + Id1), Bytes(SequenceMask)), Bytes(FirstSequenceId1));
    const __m256i number = _mm256_xor_si256(Load(block + Id2), Bytes(dbn));
    return _mm256_or_si256(_mm256_or_si256(type, sequence), number);
}

// One bit per offset p .. p + 31 that fits.
REELTUNE_AVX2 inline std::uint32_t Fits(const std::uint8_t* p) {
    const __m256i mismatch = _mm256_or_si256(Mismatch(p, HeaderId0, HeaderDbn),
                                             Mismatch(p + BlockSize, SubcodeId0, FirstSubcodeDbn));
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(mismatch, _mm256_setzero_si256())));
}

// A first look, with two of the six tests: the subcode block's section type turns away
// dropout (zeros read as a header block, never as a subcode one) and most noise, the header
// block's number nearly all the rest. Only where some offset passes are all six taken.
REELTUNE_AVX2 inline std::uint32_t MayFit(const std::uint8_t* p) {
    const __m256i subcode = _mm256_cmpeq_epi8(
        _mm256_and_si256(Load(p + BlockSize + Id0), Bytes(SectionTypeMask)), Bytes(SubcodeId0));
    const __m256i number = _mm256_cmpeq_epi8(Load(p + Id2), Bytes(HeaderDbn));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(subcode, number)));
}

} // namespace

REELTUNE_AVX2 std::int64_t NextCandidateAvx2(const std::uint8_t* window, std::int64_t from,
                                             std::int64_t last) {
    for (std::int64_t base = from; base <= last; base += Lanes) {
        // Sixty-four offsets to a branch where the first look turns them all away, as it
        // nearly always does in noise and dropout.
        if (last - base >= 2 * Lanes - 1 &&
            (MayFit(window + base) | MayFit(window + base + Lanes)) == 0) {
            base += Lanes;
            continue;
        }
        std::uint32_t fits = MayFit(window + base);
        if (fits != 0) {
            fits &= Fits(window + base);
        }
        if (last - base < Lanes) {
            fits &= LowBits(last - base + 1);
        }
        if (fits != 0) {
            return base + __builtin_ctz(fits);
        }
    }
    return -1;
}

bool HasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

} // namespace dv::prefilter

#endif
