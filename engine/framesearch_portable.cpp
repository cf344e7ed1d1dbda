#include "engine/framesearch_prefilter.h"

#include <bit>
#include <cstring>

namespace dv::prefilter {
namespace {

constexpr int Lanes = 8;
constexpr std::uint64_t EveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t LowSevenBits = 0x7F * EveryByte;

std::uint64_t Load(const std::uint8_t* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The top bit of each byte that is zero, and of no other.
std::uint64_t ZeroBytes(std::uint64_t x) {
    return ~(((x & LowSevenBits) + LowSevenBits) | x | LowSevenBits);
}

// Non-zero bytes where the block at `block` (eight offsets from there) misidentifies itself.
std::uint64_t Mismatch(const std::uint8_t* block, std::uint8_t id0, std::uint8_t dbn) {
    const std::uint64_t type =
        (Load(block + Id0) & (SectionTypeMask * EveryByte)) ^ (id0 * EveryByte);
    const std::uint64_t sequence =
        (Load(block + Id1) & (SequenceMask * EveryByte)) ^ (FirstSequenceId1 * EveryByte);
    const std::uint64_t number = Load(block + Id2) ^ (dbn * EveryByte);
    return type | sequence | number;
}

// Which of the offsets p .. p + 7 fit, as the top bits of their bytes in memory order.
std::uint64_t Fits(const std::uint8_t* p) {
    return ZeroBytes(Mismatch(p, HeaderId0, HeaderDbn) |
                     Mismatch(p + BlockSize, SubcodeId0, FirstSubcodeDbn));
}

// The lane (0..7) of the first offset that fits, `fits` being non-zero.
int FirstLane(std::uint64_t fits) {
    if constexpr (std::endian::native == std::endian::little) {
        return std::countr_zero(fits) / 8;
    } else {
        return std::countl_zero(fits) / 8;
    }
}

} // namespace

std::int64_t NextCandidatePortable(const std::uint8_t* window, std::int64_t from,
                                   std::int64_t last) {
    for (std::int64_t base = from; base <= last; base += Lanes) {
        const std::uint64_t fits = Fits(window + base);
        if (fits != 0) {
            const std::int64_t o = base + FirstLane(fits);
            if (o > last) {
                return -1;
            }
            return o;
        }
    }
    return -1;
}

} // namespace dv::prefilter
