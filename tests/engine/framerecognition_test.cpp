/*
 * Checks IsFrameAt, which judges from the blocks' identifier bytes alone whether a DV frame starts
 * at an offset in FrameBuffer. It also checks dv::FindFrame, which returns the first candidate
 * offset holding a frame, or -1 if there is none. Parameterised cases each alter a built frame at
 * offset 0 and state whether it must still pass. The other tests plant frames, or 525/60 frames,
 * into a zeroed buffer and check where they are found.
 */
#include "engine/dvframe.h"
#include "tests/support/dvbuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using testdv::BlockOffset;

namespace {

void ClearBuffer() {
    std::fill(FrameBuffer.begin(), FrameBuffer.end(), 0);
}

struct RecognitionCase {
    const char* name;
    std::function<void(std::uint8_t* frame)> change; // applied to a correct frame at offset 0
    bool passes;
};

class FrameRecognition : public testing::TestWithParam<RecognitionCase> {};

TEST_P(FrameRecognition, JudgesIdentifiersOnly) {
    ClearBuffer();
    testdv::WriteFrame(FrameBuffer.data());
    GetParam().change(FrameBuffer.data());
    EXPECT_EQ(IsFrameAt(0), GetParam().passes);
}

// Shared by the case lambdas and seeded once, so the random bits depend on the order in which
// cases run.
std::mt19937 rng(7);

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameRecognition,
    testing::Values(
        RecognitionCase{"Correct", [](std::uint8_t*) {}, true},
        RecognitionCase{"UnexaminedBitsVary",
                        [](std::uint8_t* f) {
                            for (int b = 0; b < 1800; ++b) {
                                // The low five bits of byte 0 and the low four bits of byte 1 are
                                // not judged, so randomising them in every block must still pass.
                                f[b * 80] =
                                    static_cast<std::uint8_t>((f[b * 80] & 0xE0) | (rng() & 0x1F));
                                f[b * 80 + 1] = static_cast<std::uint8_t>((f[b * 80 + 1] & 0xF0) |
                                                                          (rng() & 0x0F));
                            }
                        },
                        true},
        RecognitionCase{"PayloadIgnored",
                        [](std::uint8_t* f) {
                            for (int b = 0; b < 1800; ++b) {
                                std::fill(f + b * 80 + 3, f + b * 80 + 80, 0xA5);
                            }
                        },
                        true},
        RecognitionCase{"OneVideoDbnWrong",
                        [](std::uint8_t* f) { f[BlockOffset(7, 100) + 2] ^= 1; }, false},
        RecognitionCase{"LastBlockSequenceWrong",
                        [](std::uint8_t* f) { f[BlockOffset(11, 149) + 1] = 0xA0; }, false},
        RecognitionCase{"LastBlockTypeWrong",
                        [](std::uint8_t* f) { f[BlockOffset(11, 149)] = 0x60; }, false},
        RecognitionCase{"AudioWhereVideoBelongs",
                        [](std::uint8_t* f) { f[BlockOffset(3, 7)] = 0x60; }, false},
        RecognitionCase{"HeaderDbnWrong", [](std::uint8_t* f) { f[BlockOffset(0, 0) + 2] = 1; },
                        false}),
    [](const testing::TestParamInfo<RecognitionCase>& info) { return info.param.name; });

TEST(FrameRecognitionBuffer, ZerosFailAndAFrameIsFoundOnlyWhereItStarts) {
    ClearBuffer();
    EXPECT_FALSE(IsFrameAt(0));
    testdv::WriteFrame(FrameBuffer.data());
    EXPECT_TRUE(IsFrameAt(0));
    // A frame is found only at its first byte, not one block or one byte later.
    EXPECT_FALSE(IsFrameAt(80));
    EXPECT_FALSE(IsFrameAt(1));
}

TEST(FrameRecognitionBuffer, Ntsc525StreamHasNoFrame) {
    // 525/60 frames: the same layout but only sequences 0..9, 120000 bytes each.
    ClearBuffer();
    for (int frame = 0; frame < 2; ++frame) {
        std::vector<std::uint8_t> pal = testdv::MakeFrame();
        // Ten sequences of 150 blocks of 80 bytes make the 120000 bytes; two such frames are
        // placed back to back, with zeros after them.
        std::copy(pal.begin(), pal.begin() + 120000, FrameBuffer.begin() + frame * 120000);
    }
    // No offset from 0 through FrameSize may be recognised, including 120000, where the second
    // frame begins.
    for (std::int64_t o = 0; o <= FrameSize; ++o) {
        ASSERT_FALSE(IsFrameAt(o)) << o;
    }
}

TEST(FrameSearch, FindsFirstFrameWithinTheCandidates) {
    struct Case {
        std::int64_t plantAt;
        std::int64_t length;
        std::int64_t expected;
    };
    // Candidates run from 0 to the smaller of length minus a frame and 144000: a 145000-byte read
    // has only offset 1000, so a frame at 1000 in 144999 bytes is never tried.
    const Case cases[] = {
        {0, WindowSize, 0},           {0, FrameSize, 0}, // exactly one frame's bytes
        {0, FrameSize - 1, -1},                          // shorter than a frame: no candidate
        {144000, WindowSize, 144000},                    // the last candidate
        {1000, 145000, 1000},                            // last candidate of a short read
        {1000, 144999, -1},                              // one byte of the frame missing
    };
    for (const Case& c : cases) {
        ClearBuffer();
        testdv::WriteFrame(FrameBuffer.data() + c.plantAt);
        EXPECT_EQ(dv::FindFrame(FrameBuffer.data(), c.length), c.expected)
            << "frame at " << c.plantAt << ", window " << c.length;
    }
    ClearBuffer();
    // An empty read has no candidate.
    EXPECT_EQ(dv::FindFrame(FrameBuffer.data(), 0), -1);
}

TEST(FrameSearch, OnePastTheLastCandidateIsNotTested) {
    std::vector<std::uint8_t> window(WindowSize + 1, 0);
    // The frame fits in the WindowSize + 1 bytes, yet 144001 is past the last candidate; starting
    // the window one byte later puts it at 144000.
    testdv::WriteFrame(window.data() + 144001);
    EXPECT_EQ(dv::FindFrame(window.data(), WindowSize + 1), -1);
    EXPECT_EQ(dv::FindFrame(window.data() + 1, WindowSize), 144000);
}

} // namespace
