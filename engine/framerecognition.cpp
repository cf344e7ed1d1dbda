#include "engine/framerecognition.h"

#include "engine/dvframe.h"
#include "engine/dvlayout.h"

#include <array>
#include <bit>
#include <cstring>

namespace dv {
namespace {

using Word = std::uint32_t;

// A block's first four bytes read as one word, in the machine's own byte order.
constexpr Word AsWord(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return std::bit_cast<Word>(std::array<std::uint8_t, 4>{b0, b1, b2, b3});
}

// The bits of the identifier that are examined: the section type in ID0, the sequence number
// in ID1, all of ID2. The rest of ID0 and ID1, and the block's fourth byte, are not.
constexpr Word IdentifierMask = AsWord(0xE0, 0xF0, 0xFF, 0x00);

// What each of a frame's 1800 blocks must carry in those bits, so that a block is checked with
// one load and one comparison.
std::array<Word, BlocksPerFrame> MakeExpectedIdentifiers() {
    std::array<Word, BlocksPerFrame> expected{};
    for (int s = 0; s < SequencesPerFrame; ++s) {
        for (int k = 0; k < BlocksPerSequence; ++k) {
            const BlockIdentity id = SequenceLayout[k];
            expected[s * BlocksPerSequence + k] =
                AsWord(static_cast<std::uint8_t>(id.sectionType << 5),
                       static_cast<std::uint8_t>(s << 4), id.dbn, 0);
        }
    }
    return expected;
}

const std::array<Word, BlocksPerFrame> ExpectedIdentifiers = MakeExpectedIdentifiers();

} // namespace

bool IsFrameSequence(const std::uint8_t* sequence, int s) {
    // Ten blocks to a test: a whole frame is read through with a branch a tenth as often, and
    // a place that is no frame still fails within its first blocks.
    constexpr int Group = 10;
    static_assert(BlocksPerSequence % Group == 0);
    const Word* expected = ExpectedIdentifiers.data() + s * BlocksPerSequence;
    for (int i = 0; i < BlocksPerSequence; i += Group) {
        Word differ = 0;
        for (int j = 0; j < Group; ++j) {
            Word identifier;
            std::memcpy(&identifier, sequence + (i + j) * BlockSize, sizeof identifier);
            differ |= (identifier & IdentifierMask) ^ expected[i + j];
        }
        if (differ != 0) {
            return false;
        }
    }
    return true;
}

bool IsFrameStart(const std::uint8_t* frame) {
    for (int s = 0; s < SequencesPerFrame; ++s) {
        if (!IsFrameSequence(frame + s * BlocksPerSequence * BlockSize, s)) {
            return false;
        }
    }
    return true;
}

LayoutFit FitLayout(const std::uint8_t* start, int blocks) {
    LayoutFit fit;
    bool leading = true;
    for (int i = 0; i < blocks && i < BlocksPerFrame; ++i) {
        Word identifier;
        std::memcpy(&identifier, start + i * BlockSize, sizeof identifier);
        if ((identifier & IdentifierMask) == ExpectedIdentifiers[i]) {
            fit.end = i + 1;
            fit.leading += leading ? 1 : 0;
        } else {
            leading = false;
        }
    }
    return fit;
}

bool IsNtscFrameStart(const std::uint8_t* frame) {
    return (frame[HeaderDsfByte] & HeaderDsfBit) == 0 &&
           FitLayout(frame, NtscBlocksPerFrame).leading == NtscBlocksPerFrame;
}

bool IsNtscHeaderBlock(const std::uint8_t* block) {
    return SectionTypeOf(block[Id0]) == SctHeader && SequenceOf(block[Id1]) == 0 &&
           block[Id2] == 0 && (block[HeaderDsfByte] & HeaderDsfBit) == 0;
}

} // namespace dv

bool IsFrameAt(std::int64_t offset) {
    return dv::IsFrameStart(FrameBuffer.data() + offset);
}
