#include "engine/thumbnail.h"
#include "engine/thumbnail_variants.h"
#include "engine/videolayout.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// ffmpeg's test picture (colour bars, a gradient, a circle) as dvvideo, and ffmpeg's own
// decoding of it scaled to the thumbnail's size, made once for all cases.
class ThumbnailTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TempDir folder;
        const std::string path = folder.file("pattern.dv");
        ASSERT_TRUE(testdv::EncodeDv(path, 1));
        frame = new Bytes(testdv::ReadFile(path));
        decoded = new std::string(
            testdv::Capture("ffmpeg -nostdin -v error -i " + testdv::Quoted(path) +
                            " -frames:v 1 -vf scale=90:72 -pix_fmt rgb24 -f rawvideo -"));
    }
    static void TearDownTestSuite() {
        delete frame;
        delete decoded;
    }
    static Bytes* frame;
    static std::string* decoded;
};
Bytes* ThumbnailTest::frame = nullptr;
std::string* ThumbnailTest::decoded = nullptr;

TEST_F(ThumbnailTest, MatchesTheDecodedFrameScaledDown) {
    ASSERT_EQ(decoded->size(), static_cast<std::size_t>(dv::ThumbnailBytes));
    dv::Thumbnail thumbnail;
    dv::MakeThumbnail(frame->data(), thumbnail);
    EXPECT_EQ(thumbnail.damagedMacroblocks, 0);
    long difference = 0;
    for (int i = 0; i < dv::ThumbnailBytes; ++i) {
        difference += std::abs(int(thumbnail.rgb[i]) - int(std::uint8_t((*decoded)[i])));
    }
    // Measured 4.4 of 255: a mean against a bicubic scaling, at the pattern's sharp edges. A
    // macroblock out of place, a swapped chroma or a wrong DC scale give 20 and more.
    EXPECT_LT(double(difference) / dv::ThumbnailBytes, 6.0);
}

TEST(ThumbnailPlaces, EveryMacroblockOfThePictureOnce) {
    std::set<int> seen;
    for (int s = 0; s < dv::SequencesPerFrame; ++s) {
        for (int v = 0; v < dv::VideoBlocksPerSequence; ++v) {
            const dv::MacroblockPlace place = dv::MacroblockOf(s, v);
            ASSERT_LT(place.column, dv::PictureWidth / dv::MacroblockSize);
            ASSERT_LT(place.row, dv::PictureHeight / dv::MacroblockSize);
            seen.insert(place.row * 100 + place.column);
        }
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(dv::VideoBlocksPerFrame));
}

TEST_F(ThumbnailTest, ADamagedBlockShowsWhereItsMacroblockLies) {
    dv::Thumbnail clean;
    dv::MakeThumbnail(frame->data(), clean);
    Bytes damaged = *frame;
    // A concealed block of sequence 5 and the error of another in sequence 8, their contents
    // what a deck leaves.
    const struct { int s, v, sta; } blocks[] = {{5, 37, 2}, {8, 134, 7}};
    for (const auto& b : blocks) {
        std::uint8_t* block =
            damaged.data() + testdv::BlockOffset(b.s, dv::VideoBlockPosition(b.v));
        ASSERT_EQ(dv::SectionTypeOf(block[dv::Id0]), dv::SctVideo);
        ASSERT_EQ(block[dv::Id2], b.v);
        block[dv::VideoStatusByte] = static_cast<std::uint8_t>(b.sta << 4);
        std::fill(block + 4, block + dv::BlockSize, 0x5A);
    }
    dv::Thumbnail thumbnail;
    dv::MakeThumbnail(damaged.data(), thumbnail);
    EXPECT_EQ(thumbnail.damagedMacroblocks, 2);
    std::set<int> damagedPixels;
    for (const auto& b : blocks) {
        const dv::MacroblockPlace place = dv::MacroblockOf(b.s, b.v);
        for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) {
                damagedPixels.insert((place.row * 2 + dy) * dv::ThumbnailWidth + place.column * 2 +
                                     dx);
            }
        }
    }
    for (int p = 0; p < dv::ThumbnailWidth * dv::ThumbnailHeight; ++p) {
        const std::uint8_t* got = thumbnail.rgb.data() + p * 3;
        const std::uint8_t* was = clean.rgb.data() + p * 3;
        if (damagedPixels.count(p) != 0) {
            EXPECT_TRUE(std::equal(got, got + 3, dv::ThumbnailDamageColour.begin())) << p;
        } else {
            ASSERT_TRUE(std::equal(got, got + 3, was)) << p;
        }
    }
}

// Every variant this processor runs draws what the portable one draws, to the byte: on the
// pattern, on damage in every place a run of macroblocks can hold it (the row's overlapping
// last run among them), on a few damaged blocks scattered at random, and on noise, where every
// DC value and STA comes up.
TEST_F(ThumbnailTest, EveryVariantDrawsThePortablePicture) {
    std::mt19937 random(7);
    auto noise = [&](Bytes& bytes, int everyNth) {
        for (std::size_t i = 0; i < bytes.size(); i += everyNth) {
            bytes[i] = static_cast<std::uint8_t>(random());
        }
    };
    Bytes damagedEverywhere = *frame;
    for (int s = 0; s < dv::SequencesPerFrame; ++s) {
        for (int v = s % 3; v < dv::VideoBlocksPerSequence; v += 3) {
            damagedEverywhere[testdv::BlockOffset(s, dv::VideoBlockPosition(v)) +
                              dv::VideoStatusByte] = 0x70;
        }
    }
    Bytes noisy = *frame;
    noise(noisy, 3);
    Bytes allNoise(dv::FrameSize);
    noise(allNoise, 1);
    // A few blocks damaged here and there, so that runs with damage and runs without lie side
    // by side, the damaged blocks' contents left as they were.
    Bytes sparselyDamaged = *frame;
    for (int i = 0; i < 60; ++i) {
        const int s = static_cast<int>(random() % dv::SequencesPerFrame);
        const int v = static_cast<int>(random() % dv::VideoBlocksPerSequence);
        sparselyDamaged[testdv::BlockOffset(s, dv::VideoBlockPosition(v)) + dv::VideoStatusByte] |=
            static_cast<std::uint8_t>((1 + random() % 15) << 4);
    }
    const struct {
        const char* name;
        const Bytes& bytes;
    } cases[] = {{"pattern", *frame},
                 {"damage", damagedEverywhere},
                 {"sparse damage", sparselyDamaged},
                 {"noisy", noisy},
                 {"noise", allNoise}};
    dv::thumbnail::Variant variants[4];
    const int count = dv::thumbnail::AvailableVariants(variants, 4);
    for (const auto& c : cases) {
        dv::Thumbnail expected;
        dv::thumbnail::MakePortable(c.bytes.data(), expected);
        for (int i = 0; i < count; ++i) {
            dv::Thumbnail got;
            got.rgb.fill(1);
            variants[i].make(c.bytes.data(), got);
            EXPECT_EQ(got.damagedMacroblocks, expected.damagedMacroblocks)
                << c.name << " " << variants[i].name;
            EXPECT_TRUE(got.rgb == expected.rgb) << c.name << " " << variants[i].name;
        }
    }
}

} // namespace
