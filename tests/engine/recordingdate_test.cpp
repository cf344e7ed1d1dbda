#include "engine/audiofacts.h"
#include "engine/dvlayout.h"
#include "engine/framefacts.h"
#include "engine/packlayout.h"
#include "engine/recordingdate.h"
#include "tests/support/dvbuilder.h"

#include <gtest/gtest.h>

#include <vector>

using testdv::BlockOffset;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t Bcd(int v) {
    return static_cast<std::uint8_t>((v / 10) << 4 | v % 10);
}

// A frame whose only packs are its source control packs: no stray byte of the fill reads as
// a date.
Bytes BlankFrame() {
    Bytes frame = testdv::MakeFrame();
    for (int s = 0; s < dv::SequencesPerFrame; ++s) {
        for (int k = 1; k <= 2; ++k) {
            for (int j = 0; j < dv::SsybsPerBlock; ++j) {
                frame[BlockOffset(s, k) + dv::SsybStart + dv::SsybSize * j + dv::SsybPack] = 0xFF;
            }
        }
        for (int k = 3; k <= 5; ++k) {
            for (int j = 0; j < dv::PacksPerVauxBlock; ++j) {
                std::uint8_t& header = frame[BlockOffset(s, k) + dv::VauxPackStart + 5 * j];
                if (header != dv::PackSourceControl) {
                    header = 0xFF;
                }
            }
        }
        for (int a = 0; a < dv::AudioBlocksPerSequence; ++a) {
            frame[BlockOffset(s, dv::FirstAudioBlock + a * dv::AudioBlockStride) +
                  dv::AauxPackStart] = 0xFF;
        }
    }
    return frame;
}

void Put(std::uint8_t* pack, std::uint8_t type, std::uint8_t pc1, std::uint8_t pc2,
         std::uint8_t pc3, std::uint8_t pc4) {
    pack[0] = type;
    pack[1] = pc1;
    pack[2] = pc2;
    pack[3] = pc3;
    pack[4] = pc4;
}

// Every kind of copy a camera writes, with its flags set: in the subcode (SSYBs 1 and 2 of
// sequence 0), in VAUX (sequence 3) with the day of the week, and in AAUX (sequence 7) with
// the week unknown. The time packs carry frame numbers and flags.
void PutCopies(Bytes& frame, const dv::CivilTime& t) {
    const std::int64_t seconds = dv::SecondsOfCivil(t);
    const std::uint8_t week = static_cast<std::uint8_t>(dv::WeekdayOfSeconds(seconds) << 5);
    const auto date = [&](std::uint8_t* pack, std::uint8_t type, std::uint8_t weekBits) {
        Put(pack, type, 0xA7, 0xC0 | Bcd(t.day), weekBits | Bcd(t.month), Bcd(t.year % 100));
    };
    const auto time = [&](std::uint8_t* pack, std::uint8_t type) {
        Put(pack, type, 0xD3, 0x80 | Bcd(t.seconds), 0x80 | Bcd(t.minutes), 0x40 | Bcd(t.hours));
    };
    std::uint8_t* ssyb = frame.data() + BlockOffset(0, 1) + dv::SsybStart + dv::SsybPack;
    date(ssyb + dv::SsybSize, dv::PackRecordingDate, 0xE0);
    time(ssyb + 2 * dv::SsybSize, dv::PackRecordingTime);
    std::uint8_t* vaux = frame.data() + BlockOffset(3, 4) + dv::VauxPackStart;
    date(vaux + 2 * dv::PackSize, dv::PackRecordingDate, week);
    time(vaux + 3 * dv::PackSize, dv::PackRecordingTime);
    date(frame.data() + BlockOffset(7, dv::FirstAudioBlock) + dv::AauxPackStart,
         dv::PackAudioRecordingDate, 0xE0);
    time(frame.data() + BlockOffset(7, dv::FirstAudioBlock + dv::AudioBlockStride) +
             dv::AauxPackStart,
         dv::PackAudioRecordingTime);
}

TEST(RecordingDate, ShiftsEveryCopyAsTheCalendarDoes) {
    struct Case {
        dv::CivilTime from;
        std::int64_t shift;
        dv::CivilTime to;
    };
    const Case cases[] = {
        {{2026, 3, 14, 23, 59, 30}, 45, {2026, 3, 15, 0, 0, 15}},             // midnight
        {{2024, 2, 28, 23, 0, 0}, 3600, {2024, 2, 29, 0, 0, 0}},              // leap day
        {{2023, 2, 28, 23, 0, 0}, 3600, {2023, 3, 1, 0, 0, 0}},               // no leap day
        {{2000, 3, 1, 1, 0, 0}, -7200, {2000, 2, 29, 23, 0, 0}},              // 2000 was leap
        {{1999, 12, 31, 23, 59, 59}, 1, {2000, 1, 1, 0, 0, 0}},               // the century
        {{2000, 1, 1, 0, 0, 0}, -1, {1999, 12, 31, 23, 59, 59}},              // and back
        {{2001, 1, 31, 12, 0, 0}, 86400 + 3600, {2001, 2, 1, 13, 0, 0}},      // month end
        {{2000, 1, 1, 0, 0, 0}, 26 * 365 * 86400LL, {2025, 12, 25, 0, 0, 0}}, // years
        {{2010, 6, 15, 8, 30, 0}, 0, {2010, 6, 15, 8, 30, 0}},                // nothing
    };
    for (const Case& c : cases) {
        Bytes frame = BlankFrame();
        PutCopies(frame, c.from);
        Bytes expected = BlankFrame();
        PutCopies(expected, c.to);
        const dv::RecordingShiftCount count =
            dv::ShiftRecognisedFrameRecording(frame.data(), c.shift);
        EXPECT_EQ(count.moved, 6) << c.shift;
        EXPECT_EQ(count.damaged, 0);
        EXPECT_EQ(frame, expected) << c.from.year << " + " << c.shift;
        // The searching form, by section types alone, does the same.
        Bytes again = BlankFrame();
        PutCopies(again, c.from);
        dv::ShiftFrameRecording(again.data(), c.shift);
        EXPECT_EQ(again, expected);
        const dv::FrameFacts facts = dv::ReadFrameFacts(frame.data());
        EXPECT_EQ(dv::RecordingSeconds(facts.date, facts.time), dv::SecondsOfCivil(c.to));
    }
}

TEST(RecordingDate, LeavesDamagedPacksAndWhatCannotBeCarried) {
    Bytes frame = BlankFrame();
    PutCopies(frame, {2074, 12, 31, 23, 0, 0});
    // One VAUX date pack more whose digits are gone.
    std::uint8_t* damaged = frame.data() + BlockOffset(5, 3) + dv::VauxPackStart;
    Put(damaged, dv::PackRecordingDate, 0xFF, 0xFF, 0xFF, 0xFF);
    const Bytes before = frame;
    // Into 2075: the dates cannot be carried, the time packs could, but no copy is moved
    // apart from the others by the caller, who checks the range first; here only the count.
    dv::RecordingShiftCount count = dv::ShiftRecognisedFrameRecording(frame.data(), 3600);
    EXPECT_EQ(count.damaged, 4); // three dates out of range and the damaged one
    EXPECT_EQ(frame[BlockOffset(5, 3) + dv::VauxPackStart + 2], 0xFF);

    frame = before;
    count = dv::ShiftRecognisedFrameRecording(frame.data(), -3600);
    EXPECT_EQ(count.moved, 6);
    EXPECT_EQ(count.damaged, 1);
    EXPECT_TRUE(std::equal(damaged - frame.data() + before.begin(),
                           damaged - frame.data() + before.begin() + 5,
                           frame.begin() + (damaged - frame.data())));
}

TEST(RecordingDate, CalendarRoundTripsAndKnowsItsDays) {
    EXPECT_EQ(dv::WeekdayOfSeconds(dv::SecondsOfCivil({2000, 1, 1, 12, 0, 0})), 6); // Saturday
    EXPECT_EQ(dv::WeekdayOfSeconds(dv::SecondsOfCivil({1975, 1, 1, 0, 0, 0})), 3);  // Wednesday
    EXPECT_FALSE(dv::IsValidCivil({2026, 2, 29, 0, 0, 0}));
    EXPECT_TRUE(dv::IsValidCivil({2028, 2, 29, 0, 0, 0}));
    EXPECT_FALSE(dv::IsValidCivil({2026, 4, 31, 0, 0, 0}));
    EXPECT_TRUE(dv::Carried(dv::SecondsOfCivil({1975, 1, 1, 0, 0, 0})));
    EXPECT_FALSE(dv::Carried(dv::SecondsOfCivil({1975, 1, 1, 0, 0, 0}) - 1));
    EXPECT_FALSE(dv::Carried(dv::SecondsOfCivil({2075, 1, 1, 0, 0, 0})));
    for (std::int64_t s = dv::SecondsOfCivil({1975, 1, 1, 0, 0, 0}); s < 4e9; s += 7777777) {
        const dv::CivilTime t = dv::CivilOfSeconds(s);
        EXPECT_EQ(dv::SecondsOfCivil(t), s);
    }
}

} // namespace
