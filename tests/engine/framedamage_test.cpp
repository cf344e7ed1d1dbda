/*
 * Damages copies of three PAL DV frames encoded by ffmpeg, byte by byte, and checks what the
 * damage assessment makes of them. A suite-wide fixture encodes the clip once into a heap buffer,
 * and FrameOf slices that buffer by frame. Helpers set a block's STA nibble, fill audio samples
 * with a repeating group, switch the AAUX source packs to 12-bit and find subcode packs. Each case
 * runs over all three frames and must give the same twelve counts and per-block states from
 * AssessFrame, with and without states, and from AssessIfFrameStart. Further tests check that the
 * one-pass form fails wherever the frame test fails, and read the audio format and record-start
 * flag.
 */
#include "engine/audiofacts.h"
#include "engine/dvlayout.h"
#include "engine/framedamage.h"
#include "engine/framerecognition.h"
#include "engine/packlayout.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

using testdv::BlockOffset;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every count of a FrameDamage, in the order of its declaration.
std::array<int, 12> Counts(const dv::FrameDamage& d) {
    return {d.videoBlocksConcealed,   d.videoConcealedContinuity,  d.videoConcealedNoContinuity,
            d.videoErrorInMacroblock, d.videoErrorUnknownPlace,    d.videoOtherStatus,
            d.audioBlocksError,       d.audioBlocksSuspect,        d.subcodeDisagreements,
            d.damagedPacks,           d.evenSequenceDamagedBlocks, d.oddSequenceDamagedBlocks};
}

// Frames of ffmpeg's dvvideo with a 440 Hz tone, made once for all cases.
class FrameDamageTest : public ::testing::Test {
protected:
    // Runs once before the suite's tests, and the clip stays allocated until TearDownTestSuite, so
    // every test slices the same three encoded frames.
    static void SetUpTestSuite() {
        TempDir folder;
        const std::string path = folder.file("clip.dv");
        ASSERT_TRUE(testdv::EncodeDv(path, 3, testdv::DvSystem::Pal625,
                                     "-timecode 10:00:00:00 "
                                     "-metadata creation_time=2003-05-04T12:34:56Z"));
        clip = new Bytes(testdv::ReadFile(path));
    }
    static void TearDownTestSuite() {
        delete clip;
        clip = nullptr;
    }
    static Bytes FrameOf(int n) {
        // Frame n is the bytes from n * Frame up to (n + 1) * Frame, so n must be 0, 1 or 2, the
        // frames encoded.
        return Bytes(clip->begin() + n * testdv::Frame, clip->begin() + (n + 1) * testdv::Frame);
    }
    static Bytes* clip;
};
Bytes* FrameDamageTest::clip = nullptr;

void SetSta(Bytes& f, int s, int k, int sta) {
    std::uint8_t* block = f.data() + BlockOffset(s, k);
    // STA is the high nibble of byte 3 and the low nibble is kept, so sta 12 gives 0xC in the top
    // four bits over the block's old low bits.
    block[3] = static_cast<std::uint8_t>(sta << 4 | (block[3] & 0x0F));
    std::fill(block + 4, block + 80, 0x5A); // what a deck leaves of a concealed macroblock
}

void FillSamples(Bytes& f, int s, int k, std::initializer_list<std::uint8_t> group) {
    std::uint8_t* samples = f.data() + BlockOffset(s, k) + dv::AudioSampleStart;
    for (int i = 0; i < dv::AudioSampleBytes; ++i) {
        // Repeats the group over all AudioSampleBytes: {0x80, 0x00} gives 80 00 80 00 and so on,
        // and a three-byte group repeats every three bytes instead.
        samples[i] = group.begin()[i % group.size()];
    }
}

// The AAUX source pack of every audio block that carries one says 12-bit samples.
void Make12Bit(Bytes& f) {
    for (int s = 0; s < dv::SequencesPerFrame; ++s) {
        // Audio blocks sit 16 apart at k = 6, 22, 38 and on; only those whose AAUX pack is the
        // source pack get the 12-bit code in the low three bits of byte 4.
        for (int k = 6; k < dv::BlocksPerSequence; k += 16) {
            std::uint8_t* pack = f.data() + BlockOffset(s, k) + dv::AauxPackStart;
            if (pack[0] == dv::PackAudioSource) {
                pack[4] = static_cast<std::uint8_t>((pack[4] & 0xF8) | dv::Quantisation12Bit);
            }
        }
    }
}

// The first pack of type `type` in subcode block k of sequence s.
std::uint8_t* SubcodePack(Bytes& f, int s, int k, std::uint8_t type, int nth = 0) {
    for (int j = 0; j < dv::SsybsPerBlock; ++j) {
        std::uint8_t* pack =
            f.data() + BlockOffset(s, k) + dv::SsybStart + dv::SsybSize * j + dv::SsybPack;
        // The && means nth is counted down only on packs of the asked type: with nth 1 the first
        // match is passed and the second returned, and nullptr comes back if the block holds
        // fewer.
        if (pack[0] == type && nth-- == 0) {
            return pack;
        }
    }
    return nullptr;
}

struct Block {
    int s, k;
    dv::BlockState state;
};

struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    std::array<int, 12> counts; // as Counts() orders them
    std::vector<Block> blocks;  // every block that is not Good
};

TEST_F(FrameDamageTest, CountsWhatTheTestDamaged) {
    using S = dv::BlockState;
    const std::vector<Case> cases = {
        {"clean", [](Bytes&) {}, {}, {}},
        {"every kind of STA",
         [](Bytes& f) {
             // Five blocks in sequences 0, 2 and 4 (even) and 1 and 11 (odd) give the last two
             // counts 3 and 2; each STA value lands in one of the five concealment and status
             // counts.
             SetSta(f, 0, 7, 2);
             SetSta(f, 2, 149, 12);
             SetSta(f, 1, 8, 7);
             SetSta(f, 11, 30, 15);
             SetSta(f, 4, 40, 3);
         },
         {5, 1, 1, 1, 1, 1, 0, 0, 0, 0, 3, 2},
         {{0, 7, S::Damaged},
          {2, 149, S::Damaged},
          {1, 8, S::Damaged},
          {11, 30, S::Damaged},
          {4, 40, S::Damaged}}},
        {"audio error code and a repeated value",
         [](Bytes& f) {
             // The error code at (3,6) counts as an audio error and the repeated pair at (0,22) as
             // suspect; one odd and one even sequence.
             FillSamples(f, 3, 6, {0x80, 0x00});
             FillSamples(f, 0, 22, {0x12, 0x34});
             FillSamples(f, 5, 38, {0x00, 0x00}); // silence is sound, not damage
         },
         {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1},
         {{3, 6, S::Damaged}, {0, 22, S::Suspect}}},
        {"12-bit error code, and the 16-bit one that is none there",
         [](Bytes& f) {
             // After Make12Bit the three-byte group at (7,134) is an error and the one at (9,54)
             // suspect, while the 16-bit error pair at (8,6) counts for nothing; 7 and 9 are odd,
             // so the sequence counts are 0 and 2.
             Make12Bit(f);
             FillSamples(f, 7, 134, {0x80, 0x80, 0x00});
             FillSamples(f, 8, 6, {0x80, 0x00});
             FillSamples(f, 9, 54, {0x4A, 0x4A, 0x77});
         },
         {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 2},
         {{7, 134, S::Damaged}, {9, 54, S::Suspect}}},
        {"a timecode and a recording date copy disagreeing, a pack with 0xFF inside",
         [](Bytes& f) {
             // The flipped bits in the second title timecode of (6,2) and in the date of (9,1)
             // make two disagreements, and the 0xFF in the time pack of (10,1) makes the one
             // damaged pack; sequences 6 and 10 are even, 9 odd.
             SubcodePack(f, 6, 2, dv::PackTitleTimecode, 1)[1] ^= 0x01;
             SubcodePack(f, 9, 1, dv::PackRecordingDate)[2] ^= 0x02;
             SubcodePack(f, 10, 1, dv::PackRecordingTime)[3] = 0xFF;
             // The flag bits that share a timecode's bytes are no disagreement.
             SubcodePack(f, 4, 1, dv::PackTitleTimecode)[1] ^= 0x80;
         },
         {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 2, 1},
         {{6, 2, S::Damaged}, {9, 1, S::Damaged}, {10, 1, S::Damaged}}},
    };
    for (const Case& c : cases) {
        for (int n = 0; n < 3; ++n) {
            Bytes frame = FrameOf(n);
            c.damage(frame);
            dv::BlockStates states;
            // Given a states array, AssessFrame fills it; the call without states below must still
            // give the same counts.
            const dv::FrameDamage damage = dv::AssessFrame(frame.data(), &states);
            EXPECT_EQ(Counts(damage), c.counts) << c.what << ", frame " << n;
            EXPECT_EQ(Counts(dv::AssessFrame(frame.data())), c.counts) << c.what;
            dv::FrameDamage fused;
            dv::BlockStates fusedStates;
            // For these intact frames AssessIfFrameStart must return true, filling fused and
            // fusedStates as AssessFrame fills damage and states.
            ASSERT_TRUE(dv::AssessIfFrameStart(frame.data(), fused, &fusedStates)) << c.what;
            EXPECT_EQ(Counts(fused), c.counts) << c.what << ", in one pass with the frame test";
            EXPECT_TRUE(fusedStates == states) << c.what << ", in one pass with the frame test";
            EXPECT_EQ(damage.DamagedBlocks(), static_cast<int>(c.blocks.size())) << c.what;
            EXPECT_EQ(damage.Damaged(), !c.blocks.empty()) << c.what;
            dv::BlockStates expected;
            expected.fill(S::Good);
            for (const Block& b : c.blocks) {
                // States are indexed across the whole frame as s * BlocksPerSequence + k.
                expected[b.s * dv::BlocksPerSequence + b.k] = b.state;
            }
            EXPECT_TRUE(states == expected) << c.what << ", frame " << n;
        }
    }
}

// The pass that assesses while it tests fails exactly where the frame test does, wherever in
// the frame the block that does not fit lies.
TEST_F(FrameDamageTest, OnePassWithTheFrameTestFailsWhereItFails) {
    // The first block, the second, one in the middle and the frame's last block.
    for (const auto& [s, k] : {std::pair{0, 0}, {0, 1}, {5, 77}, {11, 149}}) {
        Bytes frame = FrameOf(1);
        SetSta(frame, 3, 7, 2);
        // Changes the top three bits of byte 0, the section type, so this block no longer fits its
        // place; the STA damage set just before keeps the frame from being clean.
        frame[BlockOffset(s, k)] ^= 0xE0; // another section type
        dv::FrameDamage damage;
        EXPECT_FALSE(dv::IsFrameStart(frame.data()));
        EXPECT_FALSE(dv::AssessIfFrameStart(frame.data(), damage)) << s << "/" << k;
    }
}

TEST_F(FrameDamageTest, ReadsTheAudioFormatAndRecordStart) {
    Bytes frame = FrameOf(0);
    dv::AudioFacts audio = dv::ReadAudioFacts(frame.data());
    ASSERT_TRUE(audio.present);
    EXPECT_EQ(audio.SampleRateHz(), 48000);
    EXPECT_EQ(audio.Bits(), 16);
    EXPECT_EQ(audio.Channels(), 2);
    ASSERT_TRUE(audio.controlPresent);
    EXPECT_FALSE(audio.recordStart); // ffmpeg marks no start
    for (int s = 0; s < dv::SequencesPerFrame; ++s) {
        for (int k = 6; k < dv::BlocksPerSequence; k += 16) {
            std::uint8_t* pack = frame.data() + BlockOffset(s, k) + dv::AauxPackStart;
            if (pack[0] == dv::PackAudioSourceControl) {
                // Clearing bit 7 of byte 2 in each source control pack is what makes recordStart
                // read true.
                pack[2] &= 0x7F;
            }
        }
    }
    EXPECT_TRUE(dv::ReadAudioFacts(frame.data()).recordStart);
}

} // namespace
