#include "engine/timecode.h"

#include <gtest/gtest.h>

namespace {

TEST(TimecodeToFrames, ReadsFieldsFromTheRight) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"00:00:00:00", 0},
        {"00:00:01:00", 25},
        {"00:01:00:00", 1500},
        {"01:00:00:00", 90000},
        {"10:00:00:00", 900000},
        {"99:99:99:99", 9061074},
        {"12", 12},
        {"1:2", 27},
        {"00:00:00:30", 30},
        {"00: 1:00:00", 1500},                // a blank before the digits is skipped
        {"00:1 :00:00", 0},                   // a blank after them makes the field 0
        {"1:2:3:4:5", 3 * 1500 + 4 * 25 + 5}, // hours "1:2" count as 0
        {"", 0},
        {":::", 0},
        {"00:00:00:$1A", 26},
        {"00:00:00:0x10", 16},
        {"00:00:00:X10", 16},
        {"00:00:00:-5", -5},
        {"00:00:00:+5", 5},
        {"00:00:00:5a", 0},
        {"00:00:00:2147483647", 2147483647},
        {"00:00:00:2147483648", 0}, // out of the 32-bit range
        {"00:00:00:$FFFFFFFF", -1}, // a 32-bit pattern
        {"00:00:00:$100000000", 0}, // nine significant digits
        {"00:00:00:$000000001", 1}, // leading zeros are not significant
        {"00:00:00:$", 0},
    };
    for (const auto& [text, frames] : cases) {
        EXPECT_EQ(TimecodeToFrames(text), frames) << '"' << text << '"';
    }
}

TEST(FramesToTimecode, FormatsTwoDigitGroupsWithoutWrapping) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "00:00:00:00"},          {30, "00:00:01:05"},       {900000 + 24, "10:00:00:24"},
        {24 * 90000, "24:00:00:00"}, {9061074, "100:40:42:24"}, {2147483647, "23860:55:45:22"},
    };
    for (const auto& [frames, text] : cases) {
        EXPECT_EQ(FramesToTimecode(frames), text) << frames;
    }
}

TEST(DigitsToBcd, PacksTwoDigits) {
    EXPECT_EQ(DigitsToBcd("59"), 0x59);
    EXPECT_EQ(DigitsToBcd("00"), 0x00);
    EXPECT_EQ(DigitsToBcd("85"), 0x85);
    EXPECT_EQ(DigitsToBcd(":5"), 0x05);  // ':' counts as 0
    EXPECT_EQ(DigitsToBcd("/0"), 0xF0);  // '/' is digit -1: (-1 * 16) mod 256
    EXPECT_EQ(DigitsToBcd("123"), 0x12); // only the first two count
}

} // namespace
