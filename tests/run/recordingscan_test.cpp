// The recording dates read before a move, of a raw file shared out in stretches read side by
// side: the same first, earliest and latest date and the same counts as one scan from the start.

#include "run/recordingscan.h"
#include "run/systemfileservices.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

constexpr int TakeFrames = 30; // past a second, so that a take's time moves on within it

std::int64_t Seconds(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<std::int64_t>(::timegm(&t));
}

TEST(RecordingScanTest, StretchesSideBySideReadAsOneScanFromTheStart) {
    TempDir folder;
    // Undated frames first, so that the first date lies past the first stretches; then takes
    // whose dates are out of order, and a cut-off frame whose packs are whole.
    std::vector<std::uint8_t> tape(12 * testdv::Frame, 0);
    int n = 0;
    for (const char* when :
         {"2003-05-04T12:00:00Z", "2010-06-01T08:00:00Z", "1999-12-31T23:59:59Z"}) {
        const std::string name = folder.file("take" + std::to_string(n++) + ".dv");
        ASSERT_TRUE(testdv::EncodeDv(name, TakeFrames, testdv::DvSystem::Pal625,
                                     std::string("-metadata creation_time=") + when));
        const std::vector<std::uint8_t> take = testdv::ReadFile(name);
        ASSERT_EQ(take.size(), TakeFrames * testdv::Frame);
        tape.insert(tape.end(), take.begin(), take.end());
    }
    tape.insert(tape.end(), tape.begin() + 12 * testdv::Frame,
                tape.begin() + 12 * testdv::Frame + 1000);
    const std::string name = folder.file("tape.dv");
    testdv::WriteFile(name, tape);

    SystemFileServices files;
    const RecordingSpan lone = ScanRecordingDates(files, name, false);
    EXPECT_FALSE(lone.readFailed);
    EXPECT_EQ(lone.frames, 12 + 3 * TakeFrames + 1);
    EXPECT_EQ(lone.datedFrames, 3 * TakeFrames + 1);
    EXPECT_EQ(lone.first, Seconds(2003, 5, 4, 12, 0, 0));
    EXPECT_EQ(lone.earliest, Seconds(1999, 12, 31, 23, 59, 59));
    EXPECT_EQ(lone.latest, Seconds(2010, 6, 1, 8, 0, 1));

    for (const unsigned stretches : {1u, 2u, 3u, 7u, 500u}) {
        SCOPED_TRACE(stretches);
        const RecordingSpan shared = ScanRawRecordingDates(files, name, stretches);
        EXPECT_FALSE(shared.readFailed);
        EXPECT_EQ(shared.frames, lone.frames);
        EXPECT_EQ(shared.datedFrames, lone.datedFrames);
        EXPECT_EQ(shared.first, lone.first);
        EXPECT_EQ(shared.earliest, lone.earliest);
        EXPECT_EQ(shared.latest, lone.latest);
    }
    EXPECT_TRUE(ScanRawRecordingDates(files, folder.file("gone.dv"), 3).readFailed);
}

} // namespace
