#pragma once

// The quick look the frame search takes before the full frame test: only the identifiers of
// a frame's first two blocks, which turn away noise (the header block rarely fits) and
// dropout zeros (a header block of zeros fits, but no subcode block follows). Every variant
// tests exactly these, so each offset it skips fails the full test too.

#include "engine/dvlayout.h"
#include "engine/framesearch.h"

#include <cstdint>

namespace dv::prefilter {

// The next offset in from..last whose first blocks fit a frame start; -1 if none does.
// `window` holds at least last + FrameSize bytes.
using NextCandidateFunction = std::int64_t (*)(const std::uint8_t* window, std::int64_t from,
                                               std::int64_t last);

// Block 0: the header block of sequence 0; block 1: its first subcode block.
inline constexpr std::uint8_t SectionTypeMask = 0xE0;
inline constexpr std::uint8_t SequenceMask = 0xF0;
inline constexpr std::uint8_t HeaderId0 = SctHeader << 5;
inline constexpr std::uint8_t SubcodeId0 = SctSubcode << 5;
inline constexpr std::uint8_t FirstSequenceId1 = 0x00;
inline constexpr std::uint8_t HeaderDbn = 0;
inline constexpr std::uint8_t FirstSubcodeDbn = 0;

// A bit mask of the lowest `count` bits, count from 1 to 32.
inline constexpr std::uint32_t LowBits(std::int64_t count) {
    return count >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << count) - 1;
}

// Any processor: eight offsets at a time in 64-bit words.
std::int64_t NextCandidatePortable(const std::uint8_t* window, std::int64_t from,
                                   std::int64_t last);

#if defined(__x86_64__) || defined(__i386__)
#define REELTUNE_X86_SEARCH 1
// Sixteen offsets at a time; every x86-64 processor has SSE2.
std::int64_t NextCandidateSse2(const std::uint8_t* window, std::int64_t from, std::int64_t last);
// Thirty-two at a time, only where the processor reports AVX2.
std::int64_t NextCandidateAvx2(const std::uint8_t* window, std::int64_t from, std::int64_t last);
bool HasAvx2();
#endif

// Every variant this processor can run, for the tests.
struct Variant {
    const char* name;
    NextCandidateFunction next;
};
int AvailableVariants(Variant* out, int capacity);

// FindFrame with a chosen variant; each candidate that fails the frame test goes to
// `rejected`, if given.
std::int64_t FindFrameWith(NextCandidateFunction next, const std::uint8_t* window,
                           std::int64_t length, RejectedCandidate rejected = nullptr,
                           void* context = nullptr);

} // namespace dv::prefilter
