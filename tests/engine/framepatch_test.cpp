/*
 * Checks PatchFrame, which writes a title timecode into a DV frame's subcode sync blocks and sets
 * the aspect bits of its source control packs, and PatchRecognisedFrame, which must give the same
 * bytes. Each test starts from a built frame placed at a nonzero offset in FrameBuffer, surrounded
 * by 0x5A filler, with the whole buffer kept in `before`. That copy lets the tests see any change
 * outside the requested bytes, including bytes around the frame. Tests that loop over cases call
 * SetUp again so each case starts from the same bytes.
 */
#include "engine/dvframe.h"
#include "tests/support/dvbuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using testdv::BlockOffset;

namespace {

// Offset of VAUX pack j within its 80-byte block: five-byte packs follow the three identifier
// bytes, so pack 9 starts at byte 48 and pack 14 at byte 73.
constexpr std::size_t VauxPack(int j) {
    return 3 + 5 * j;
}

class PatchFrameTest : public testing::Test {
protected:
    void SetUp() override {
        // Filler around the frame; `before` keeps it so a write outside the frame shows as a
        // changed byte.
        std::fill(FrameBuffer.begin(), FrameBuffer.end(), 0x5A);
        testdv::WriteFrame(FrameBuffer.data() + offset);
        before.assign(FrameBuffer.begin(), FrameBuffer.end());
    }
    std::uint8_t* frame() { return FrameBuffer.data() + offset; }
    std::uint8_t* block(int s, int k) { return frame() + BlockOffset(s, k); }

    std::int64_t offset = 1234; // patches address the frame where it lies, not at 0
    std::vector<std::uint8_t> before;
};

TEST_F(PatchFrameTest, NothingAskedChangesNothing) {
    PatchFrame("10:00:00:00", offset, {false, AspectChoice::Unchanged});
    EXPECT_TRUE(std::equal(before.begin(), before.end(), FrameBuffer.begin()));
}

TEST_F(PatchFrameTest, WritesTitleTimecodeInEverySubcodeBlock) {
    // SSYB 0 also carries it on request, where ffmpeg reads it.
    for (const bool inSsyb0 : {false, true}) {
        // Reset for each pass so the second pass starts from the unpatched frame, not from the
        // first pass's result.
        SetUp();
        PatchFrame("12:34:56:24", offset, {true, AspectChoice::Unchanged, inSsyb0});
        for (int s = 0; s < 12; ++s) {
            for (int dbn = 0; dbn < 2; ++dbn) {
                const std::uint8_t* b = block(s, 1 + dbn);
                for (int j = 0; j < 6; ++j) {
                    const std::uint8_t* ssyb = b + 3 + 8 * j;
                    EXPECT_EQ(ssyb[0], 0x80);
                    // SSYB numbers run 0 to 11 across the two subcode blocks: the fourth SSYB of
                    // the second block is 6 + 3 = 9.
                    EXPECT_EQ(ssyb[1], dbn * 6 + j);
                    EXPECT_EQ(ssyb[2], 0xFF);
                    const std::vector<std::uint8_t> pack(ssyb + 3, ssyb + 8);
                    if (j == 3 || j == 5 || (inSsyb0 && j == 0)) {
                        // Title timecode pack: header 0x13, then frames, seconds, minutes and
                        // hours as BCD, so 12:34:56:24 becomes 0x24, 0x56, 0x34, 0x12.
                        EXPECT_EQ(pack, (std::vector<std::uint8_t>{0x13, 0x24, 0x56, 0x34, 0x12}));
                    } else {
                        EXPECT_EQ(pack, std::vector<std::uint8_t>(5, 0xFF));
                    }
                }
                // Bytes past the six sync blocks stay as recorded.
                const std::size_t at = static_cast<std::size_t>(b - FrameBuffer.data());
                EXPECT_TRUE(std::equal(b + 51, b + 80, before.begin() + at + 51));
            }
        }
        // Nothing outside the subcode sync blocks changed: not the VAUX, not the bytes around the
        // frame.
        std::vector<std::uint8_t> after(FrameBuffer.begin(), FrameBuffer.end());
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] == before[i]) {
                continue;
            }
            const std::size_t inFrame = i - static_cast<std::size_t>(offset);
            ASSERT_LT(inFrame, testdv::Frame) << i;
            // Block index within its sequence of 150 blocks; subcode sits at blocks 1 and 2, and
            // their six 8-byte SSYBs span bytes 3 to 50.
            const std::size_t k = inFrame / 80 % 150;
            const std::size_t inBlock = inFrame % 80;
            ASSERT_TRUE((k == 1 || k == 2) && inBlock >= 3 && inBlock <= 50) << i;
        }
    }
}

TEST_F(PatchFrameTest, HoursPackBytes) {
    const std::pair<const char*, std::uint8_t> cases[] = {
        {"45:00:00:00", 0x45},
        {"85:00:00:00", 0x85},
        {"100:40:42:24", 0x00}, // from 100 hours on, hours modulo 100
        {"123:40:42:24", 0x23},
    };
    for (const auto& [tc, hours] : cases) {
        PatchFrame(tc, offset, {true, AspectChoice::Unchanged});
        // Pack of SSYB 5 in the second subcode block of sequence 5; pack[4] holds the hours.
        const std::uint8_t* pack = block(5, 2) + 3 + 8 * 5 + 3;
        EXPECT_EQ(pack[4], hours) << tc;
        // Only three-digit hours are checked further: 100:40:42:24 must still give minutes 0x40,
        // seconds 0x42 and frames 0x24. Cases share one buffer, since each overwrites the same
        // bytes.
        if (std::string_view(tc).size() > 11) {
            EXPECT_EQ(pack[1], 0x24) << tc;
            EXPECT_EQ(pack[2], 0x42) << tc;
            EXPECT_EQ(pack[3], 0x40) << tc;
        }
    }
}

TEST_F(PatchFrameTest, AspectFlagInEverySourceControlPack) {
    struct Case {
        AspectChoice aspect;
        std::uint8_t from;
        std::uint8_t to;
    };
    // Only the low three bits of the byte two past a source control header (0x61) change: 0x02 for
    // 16:9, 0 for 4:3, the rest kept, so 0xFF becomes 0xFA and 0x07 becomes 0x00.
    const Case cases[] = {
        {AspectChoice::Wide16x9, 0xC8, 0xCA},
        {AspectChoice::Normal4x3, 0xCA, 0xC8},
        {AspectChoice::Wide16x9, 0xFF, 0xFA},
        {AspectChoice::Normal4x3, 0x07, 0x00},
    };
    for (const Case& c : cases) {
        SetUp();
        // A second source control pack in the first VAUX block, and one in the third.
        block(0, 3)[VauxPack(9)] = 0x61;
        block(0, 3)[VauxPack(9) + 2] = c.from;
        block(0, 5)[VauxPack(14)] = 0x61;
        block(0, 5)[VauxPack(14) + 2] = c.from;
        for (int s = 0; s < 12; ++s) {
            // The test expects pack 2 of each sequence's first VAUX block to be a source control
            // pack in the built frame; its aspect byte is set to the case's start value.
            block(s, 3)[VauxPack(2) + 2] = c.from;
        }
        // The second VAUX block of sequence 0 gets no extra pack and must come through unchanged.
        const std::vector<std::uint8_t> vauxWithout(block(0, 4), block(0, 4) + 80);
        PatchFrame("00:00:00:00", offset, {false, c.aspect});
        for (int s = 0; s < 12; ++s) {
            EXPECT_EQ(block(s, 3)[VauxPack(2) + 2], c.to);
        }
        EXPECT_EQ(block(0, 3)[VauxPack(9) + 2], c.to);
        EXPECT_EQ(block(0, 5)[VauxPack(14) + 2], c.to);
        EXPECT_TRUE(std::equal(vauxWithout.begin(), vauxWithout.end(), block(0, 4)));
        EXPECT_EQ(block(1, 1)[3], before[offset + BlockOffset(1, 1) + 3]); // subcode untouched
    }
}

TEST_F(PatchFrameTest, ARecognisedFrameGetsTheSamePatchFaster) {
    // Random payload, so that VAUX packs of every kind turn up, and random unexamined bits.
    std::mt19937 rng(3);
    for (int b = 0; b < 1800; ++b) {
        std::uint8_t* blk = frame() + b * 80;
        // The top three bits of byte 0 and bytes 1 and 2 are kept, so the frame stays recognised;
        // the rest varies, with about a quarter of payload bytes set to 0x61.
        blk[0] = static_cast<std::uint8_t>((blk[0] & 0xE0) | (rng() & 0x1F));
        for (int i = 3; i < 80; ++i) {
            blk[i] = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0x61 : rng());
        }
    }
    ASSERT_TRUE(IsFrameAt(offset));
    const std::vector<std::uint8_t> start(FrameBuffer.begin(), FrameBuffer.end());
    for (PatchOptions options :
         {PatchOptions{true, AspectChoice::Wide16x9}, PatchOptions{false, AspectChoice::Normal4x3},
          PatchOptions{true, AspectChoice::Unchanged},
          PatchOptions{true, AspectChoice::Wide16x9, true}}) {
        std::copy(start.begin(), start.end(), FrameBuffer.begin());
        PatchFrame("01:02:03:04", offset, options);
        const std::vector<std::uint8_t> full(FrameBuffer.begin(), FrameBuffer.end());
        std::copy(start.begin(), start.end(), FrameBuffer.begin());
        PatchRecognisedFrame("01:02:03:04", offset, options);
        EXPECT_TRUE(std::equal(full.begin(), full.end(), FrameBuffer.begin()));
        // Each option set asks for a change, so this catches both functions leaving the frame
        // untouched.
        EXPECT_NE(full, start);
    }
}

TEST_F(PatchFrameTest, BlocksAreKnownByTheirSectionTypeAlone) {
    // A damaged frame: a video position whose first byte says subcode is patched as subcode.
    block(2, 50)[0] = 0x20;
    block(2, 50)[2] = 1;
    PatchFrame("00:00:00:01", offset, {true, AspectChoice::Unchanged});
    EXPECT_EQ(block(2, 50)[3 + 8 * 3 + 3], 0x13);
    // SSYB 1 of a DBN-1 block is numbered 6 + 1 = 7.
    EXPECT_EQ(block(2, 50)[3 + 8 * 1 + 1], 7); // SSYB number from the block's DBN
}

} // namespace
