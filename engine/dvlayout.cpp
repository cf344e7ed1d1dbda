/*
 * Builds at compile time the expected identity (section type and block number) of each DIF block
 * in a sequence from its position alone. static_assert then checks that the subcode and VAUX
 * blocks lie exactly in the block range the patching code uses.
 */
#include "engine/dvlayout.h"

namespace dv {
namespace {

constexpr int FirstAudioVideoBlock = 6;
constexpr int BlocksPerAudioRun = 16; // one audio block, then 15 video blocks
constexpr int VideoBlocksPerRun = BlocksPerAudioRun - 1;

constexpr BlockIdentity IdentityAt(int k) {
    switch (k) {
    case 0:
        return {SctHeader, 0};
    case 1:
        return {SctSubcode, 0};
    case 2:
        return {SctSubcode, 1};
    case 3:
        return {SctVaux, 0};
    case 4:
        return {SctVaux, 1};
    case 5:
        return {SctVaux, 2};
    default:
        break;
    }
    // After the header, two subcode and three VAUX blocks, the rest repeats in runs of one audio
    // block then 15 video blocks. For example, k 134 gives m 128, run 8, inRun 0: audio block 8.
    const int m = k - FirstAudioVideoBlock;
    const int run = m / BlocksPerAudioRun;
    const int inRun = m % BlocksPerAudioRun;
    if (inRun == 0) {
        return {SctAudio, static_cast<std::uint8_t>(run)};
    }
    // For example, k 149 gives m 143, run 8, inRun 15: video block 15 x 8 + 15 - 1 = 134.
    return {SctVideo, static_cast<std::uint8_t>(VideoBlocksPerRun * run + inRun - 1)};
}

constexpr std::array<BlockIdentity, BlocksPerSequence> MakeLayout() {
    std::array<BlockIdentity, BlocksPerSequence> layout{};
    for (int k = 0; k < BlocksPerSequence; ++k) {
        layout[k] = IdentityAt(k);
    }
    return layout;
}

} // namespace

// constinit requires the table to be filled at compile time, so no start-up code has to build it.
constinit const std::array<BlockIdentity, BlocksPerSequence> SequenceLayout = MakeLayout();

constexpr bool PatchedBlocksAreWhereExpected() {
    for (int k = 0; k < BlocksPerSequence; ++k) {
        const std::uint8_t sct = MakeLayout()[k].sectionType;
        const bool patched = sct == SctSubcode || sct == SctVaux;
        // Fails the build unless the subcode and VAUX blocks are exactly those from
        // FirstSubcodeBlock through LastVauxBlock, no more and no fewer.
        if (patched != (k >= FirstSubcodeBlock && k <= LastVauxBlock)) {
            return false;
        }
    }
    return true;
}
static_assert(PatchedBlocksAreWhereExpected());
static_assert(MakeLayout()[6].sectionType == SctAudio && MakeLayout()[6].dbn == 0);
static_assert(MakeLayout()[134].sectionType == SctAudio && MakeLayout()[134].dbn == 8);
static_assert(MakeLayout()[149].sectionType == SctVideo && MakeLayout()[149].dbn == 134);

} // namespace dv
