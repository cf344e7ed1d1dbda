/*
 * Checks what is read from synthetic DV frames built by testdv::MakeFrame: timecode, aspect,
 * display mode, and recording date and time from subcode and VAUX packs, plus the layout fit, NTSC
 * frame recognition and the frame search. Frames are patched with PatchFrameBytes or by writing
 * packs in place through PutVauxPack and Ssyb, then read back with ReadFrameFacts. Pack positions
 * come from BlockOffset plus the layout constants, so the helpers stay correct only while those
 * match what the reader expects.
 */
#include "engine/dvlayout.h"
#include "engine/framefacts.h"
#include "engine/framepatch.h"
#include "engine/framerecognition.h"
#include "engine/framesearch.h"
#include "engine/packlayout.h"
#include "tests/support/dvbuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using testdv::BlockOffset;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes a pack into VAUX block k (3..5) of sequence s, as pack number j of its fifteen.
void PutVauxPack(Bytes& frame, int s, int k, int j, std::uint8_t type, std::uint8_t pc1,
                 std::uint8_t pc2, std::uint8_t pc3, std::uint8_t pc4) {
    // Pack j starts PackSize * j bytes into the VAUX area; five bytes are written, the type and
    // then four data bytes.
    std::uint8_t* pack = frame.data() + BlockOffset(s, k) + dv::VauxPackStart + dv::PackSize * j;
    pack[0] = type;
    pack[1] = pc1;
    pack[2] = pc2;
    pack[3] = pc3;
    pack[4] = pc4;
}

std::uint8_t* Ssyb(Bytes& frame, int s, int k, int j) {
    // Points at the pack inside SSYB j of subcode block k of sequence s.
    return frame.data() + BlockOffset(s, k) + dv::SsybStart + dv::SsybSize * j + dv::SsybPack;
}

TEST(FrameFacts, ReadsBackWhatTheFixWrites) {
    for (const AspectChoice aspect : {AspectChoice::Normal4x3, AspectChoice::Wide16x9}) {
        Bytes frame = testdv::MakeFrame();
        dv::PatchFrameBytes(frame.data(), "12:34:56:07", {true, aspect});
        const dv::FrameFacts facts = dv::ReadFrameFacts(frame.data());
        ASSERT_TRUE(facts.timecode.present);
        EXPECT_EQ(facts.timecode.hours, 12);
        EXPECT_EQ(facts.timecode.minutes, 34);
        EXPECT_EQ(facts.timecode.seconds, 56);
        EXPECT_EQ(facts.timecode.frames, 7);
        // ((12 * 60 + 34) * 60 + 56) * 25 + 7 = 1 132 407: Count turns the fields into frames at
        // 25 a second.
        EXPECT_EQ(facts.timecode.Count(), ((12 * 60 + 34) * 60 + 56) * 25 + 7);
        EXPECT_EQ(facts.aspect,
                  aspect == AspectChoice::Wide16x9 ? dv::Aspect::Wide16x9 : dv::Aspect::Normal4x3);
    }
}

TEST(FrameFacts, DisplayModesAsFfmpegAndMediaInfoReadThem) {
    const dv::Aspect expected[8] = {
        dv::Aspect::Normal4x3, dv::Aspect::Wide16x9, dv::Aspect::Wide16x9, dv::Aspect::Other,
        dv::Aspect::Normal4x3, dv::Aspect::Other,    dv::Aspect::Other,    dv::Aspect::Wide16x9};
    // The mode is the low three bits: 1, 2 and 7 read as 16:9, 0 and 4 as 4:3, the rest as Other,
    // and the raw value is kept in displayMode.
    for (std::uint8_t mode = 0; mode < 8; ++mode) {
        // The bits above the display mode are ffmpeg's reserved ones.
        const Bytes frame = testdv::MakeFrame(0x11, static_cast<std::uint8_t>(0xC8 | mode));
        const dv::FrameFacts facts = dv::ReadFrameFacts(frame.data());
        EXPECT_EQ(facts.aspect, expected[mode]) << int(mode);
        EXPECT_EQ(facts.displayMode, mode);
    }
}

TEST(FrameFacts, TimecodeIsTheFirstValidPackOfAnySsyb) {
    Bytes frame = testdv::MakeFrame();
    for (int s = 0; s < dv::SequencesPerFrame; ++s) {
        for (int k = 1; k <= 2; ++k) {
            for (int j = 0; j < dv::SsybsPerBlock; ++j) {
                Ssyb(frame, s, k, j)[0] = dv::PackNoInfo;
            }
        }
    }
    EXPECT_FALSE(dv::ReadFrameFacts(frame.data()).timecode.present);
    // No information (all ones) is passed by; the next pack counts, with the flag bits that
    // share its bytes (color frame, binary group flags) ignored.
    std::uint8_t* blank = Ssyb(frame, 0, 2, 1);
    blank[0] = dv::PackTitleTimecode;
    std::fill(blank + 1, blank + 5, 0xFF);
    // Comes after the all-ones pack in the same block, so it is the first readable one.
    std::uint8_t* tc = Ssyb(frame, 0, 2, 4);
    const std::uint8_t pack[5] = {dv::PackTitleTimecode, 0xC4, 0x83, 0x82, 0xC1};
    std::copy(pack, pack + 5, tc);
    // A zero timecode in sequence 1 comes later in the scan and must not replace the one found.
    std::uint8_t* later = Ssyb(frame, 1, 1, 0);
    const std::uint8_t other[5] = {dv::PackTitleTimecode, 0x00, 0x00, 0x00, 0x00};
    std::copy(other, other + 5, later);
    const dv::TitleTimecode read = dv::ReadFrameFacts(frame.data()).timecode;
    ASSERT_TRUE(read.present);
    // The expectation packs the fields as two decimal digits each, so 1020304 is hours 1, minutes
    // 2, seconds 3 and frames 4.
    EXPECT_EQ(read.hours * 1000000 + read.minutes * 10000 + read.seconds * 100 + read.frames,
              1020304);
}

TEST(FrameFacts, RecordingDateAndTime) {
    struct Case {
        std::uint8_t day, month, year;
        bool present;
        int expectedYear;
    };
    // Two-digit years 75 to 99 read as 19xx and 00 to 74 as 20xx, as the 0x75 and 0x74 cases show.
    const Case cases[] = {
        {0xC4, 0xE5, 0x03, true, 2003}, // as ffmpeg writes 2003-05-04, flag bits set
        {0x31, 0x12, 0x99, true, 1999}, {0x01, 0x01, 0x75, true, 1975},
        {0x31, 0x12, 0x74, true, 2074}, {0x01, 0x01, 0x69, true, 2069},
        {0x01, 0x13, 0x03, false, 0}, // month 13
        {0x00, 0x01, 0x03, false, 0}, // day 0
        {0xFF, 0xFF, 0xFF, false, 0}, // no information
    };
    for (const Case& c : cases) {
        Bytes frame = testdv::MakeFrame();
        PutVauxPack(frame, 0, 4, 7, dv::PackRecordingDate, 0xFF, c.day, c.month, c.year);
        // The time pack is the same in every case and must be read whether or not the date is
        // valid.
        PutVauxPack(frame, 0, 4, 8, dv::PackRecordingTime, 0xFF, 0xD6, 0xB4, 0xD2);
        const dv::FrameFacts facts = dv::ReadFrameFacts(frame.data());
        EXPECT_EQ(facts.date.present, c.present) << int(c.year);
        if (c.present) {
            EXPECT_EQ(facts.date.year, c.expectedYear);
        }
        ASSERT_TRUE(facts.time.present);
        EXPECT_EQ(facts.time.hours * 10000 + facts.time.minutes * 100 + facts.time.seconds, 123456);
    }
    dv::RecordingDate date{true, 2003, 5, 4};
    dv::RecordingTime time{true, 12, 34, 56};
    // Seconds since the Unix epoch, counted as UTC.
    EXPECT_EQ(dv::RecordingSeconds(date, time), 1052051696); // date -u -d 2003-05-04T12:34:56
}

TEST(FrameFacts, OnlyBlocksThatNameThemselvesSubcodeOrVauxAreRead) {
    Bytes frame = testdv::MakeFrame();
    dv::PatchFrameBytes(frame.data(), "01:00:00:00", {true, AspectChoice::Wide16x9});
    // Every subcode and VAUX position now says it holds video: nothing is read from them.
    for (int s = 0; s < dv::SequencesPerFrame; ++s) {
        for (int k = 1; k <= 5; ++k) {
            std::uint8_t& id0 = frame[BlockOffset(s, k)];
            // The section type is the top three bits of byte 0, and the low five bits are kept.
            id0 = static_cast<std::uint8_t>((dv::SctVideo << 5) | (id0 & 0x1F));
        }
    }
    const dv::FrameFacts facts = dv::ReadFrameFacts(frame.data());
    EXPECT_FALSE(facts.timecode.present);
    EXPECT_EQ(facts.aspect, dv::Aspect::None);
}

TEST(FrameLayout, FitCountsLeadingAndLastFittingBlocks) {
    Bytes frame = testdv::MakeFrame();
    // A whole frame of 1800 blocks fits from the first block to the last.
    EXPECT_EQ(dv::FitLayout(frame.data(), dv::BlocksPerFrame).leading, 1800);
    EXPECT_EQ(dv::FitLayout(frame.data(), dv::BlocksPerFrame).end, 1800);
    EXPECT_EQ(dv::FitLayout(frame.data(), 700).leading, 700);
    // Block (3,50) is block 3 * 150 + 50 = 500 of the frame, so 500 blocks fit before it while end
    // still reaches 1800.
    frame[BlockOffset(3, 50) + dv::Id2] ^= 0x40; // block 500 damaged, the rest fits
    const dv::LayoutFit fit = dv::FitLayout(frame.data(), dv::BlocksPerFrame);
    EXPECT_EQ(fit.leading, 500);
    EXPECT_EQ(fit.end, 1800);
    // One byte off, no block lines up, so end is 0.
    EXPECT_EQ(dv::FitLayout(frame.data() + 1, dv::BlocksPerFrame).end, 0);
}

TEST(FrameLayout, NtscFrameIsTenSequencesWithItsHeaderSaying60Fields) {
    Bytes frames(2 * dv::NtscFrameSize + dv::FrameSize);
    const Bytes pal = testdv::MakeFrame();
    // Each NTSC frame is the PAL frame's first NtscFrameSize bytes with the DSF bit cleared in its
    // header.
    for (int f = 0; f < 2; ++f) {
        std::copy(pal.begin(), pal.begin() + dv::NtscFrameSize,
                  frames.begin() + f * dv::NtscFrameSize);
        frames[f * dv::NtscFrameSize + dv::HeaderDsfByte] &= ~dv::HeaderDsfBit;
    }
    EXPECT_TRUE(dv::IsNtscFrameStart(frames.data()));
    EXPECT_FALSE(dv::IsFrameStart(frames.data())); // sequence 10 is the next frame's header
    EXPECT_TRUE(dv::IsNtscFrameStart(frames.data() + dv::NtscFrameSize));
    frames[dv::HeaderDsfByte] |= dv::HeaderDsfBit;
    EXPECT_FALSE(dv::IsNtscFrameStart(frames.data()));
    // Its first blocks are what the frame search stops at.
    EXPECT_EQ(dv::NextFrameCandidate(frames.data(), 1, dv::FrameSize), dv::NtscFrameSize);
    EXPECT_EQ(dv::NextFrameCandidate(frames.data(), 5, 4), -1);
}

TEST(FrameLayout, SearchNotesThePlacesItTurnsAway) {
    Bytes window(dv::WindowSize);
    const Bytes frame = testdv::MakeFrame();
    // 700 blocks of a frame at offset 1000, which the search turns away, and a whole frame at
    // 60000, which it finds.
    std::copy(frame.begin(), frame.begin() + 700 * dv::BlockSize, window.begin() + 1000);
    std::copy(frame.begin(), frame.end(), window.begin() + 60000);
    std::vector<std::int64_t> rejected;
    // Has no captures, so it can pass as a plain function; the vector travels through the context
    // pointer.
    const auto note = [](void* context, std::int64_t o) {
        static_cast<std::vector<std::int64_t>*>(context)->push_back(o);
    };
    EXPECT_EQ(dv::FindFrameNoting(window.data(), dv::WindowSize, note, &rejected), 60000);
    EXPECT_EQ(dv::FindFrame(window.data(), dv::WindowSize), 60000);
    EXPECT_EQ(rejected, std::vector<std::int64_t>{1000});
}

} // namespace
