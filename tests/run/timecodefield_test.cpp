// The start timecode field's rules for an edit control without a mask of its own.

#include "run/timecodefield.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

namespace {

// One edit row: the field's text before, the selection it acts on, the action and its input, then
// the expected text and caret.
struct Edit {
    const char* name;
    const char* before;
    // Start and end offsets into the text; equal values mean a bare caret.
    TimecodeField::Selection selection;
    enum { Type, Paste, Backspace, Delete } action;
    const char* input; // typed or pasted
    const char* after;
    int caret; // -1: refused
};

// Worked case, "selection emptied first": offsets 0 to 5 of "12:34:56:78" become "__:__" with the
// colon kept, then the typed 9 lands at offset 0, giving "9_:__:56:78" with the caret at 1.
const Edit Edits[] = {
    {"digit overwrites", "00:00:00:00", {0, 0}, Edit::Type, "1", "10:00:00:00", 1},
    {"caret skips the colon", "00:00:00:00", {1, 1}, Edit::Type, "2", "02:00:00:00", 3},
    {"digit at a colon goes past it", "00:00:00:00", {2, 2}, Edit::Type, "7", "00:70:00:00", 4},
    {"letter refused", "00:00:00:00", {0, 0}, Edit::Type, "a", "00:00:00:00", -1},
    {"colon refused", "00:00:00:00", {0, 0}, Edit::Type, ":", "00:00:00:00", -1},
    {"no place after the end", "00:00:00:00", {11, 11}, Edit::Type, "5", "00:00:00:00", -1},
    {"selection emptied first", "12:34:56:78", {0, 5}, Edit::Type, "9", "9_:__:56:78", 1},
    {"backspace over a colon", "12:34:56:78", {3, 3}, Edit::Backspace, "", "1_:34:56:78", 1},
    {"backspace at the start", "12:34:56:78", {0, 0}, Edit::Backspace, "", "12:34:56:78", -1},
    {"delete at the caret", "12:34:56:78", {2, 2}, Edit::Delete, "", "12:_4:56:78", 2},
    {"delete a selection", "12:34:56:78", {4, 10}, Edit::Delete, "", "12:3_:__:_8", 4},
    {"paste keeps only digits",
     "00:00:00:00",
     {0, 0},
     Edit::Paste,
     "01:02:03:04",
     "01:02:03:04",
     11},
    {"paste stops at the end", "00:00:00:00", {9, 9}, Edit::Paste, "123", "00:00:00:12", 11},
};

// Lets gtest name the failing row in messages instead of dumping its bytes.
void PrintTo(const Edit& edit, std::ostream* out) {
    *out << edit.name;
}

class TimecodeFieldEdit : public testing::TestWithParam<Edit> {};

TEST_P(TimecodeFieldEdit, KeepsTheForm) {
    const Edit& e = GetParam();
    TimecodeField field;
    // Pasting the whole text over the full selection sets the starting value through the same
    // rules being tested.
    field.Paste(e.before, {0, TimecodeLength});
    ASSERT_EQ(field.Text(), e.before);
    int caret = -1;
    switch (e.action) {
    case Edit::Type:
        caret = field.Type(e.input[0], e.selection);
        break;
    case Edit::Paste:
        caret = field.Paste(e.input, e.selection);
        break;
    case Edit::Backspace:
        caret = field.Erase(e.selection, true);
        break;
    case Edit::Delete:
        caret = field.Erase(e.selection, false);
        break;
    }
    EXPECT_EQ(field.Text(), e.after);
    EXPECT_EQ(caret, e.caret);
}

// Test names may hold only letters, digits and underscores, so every other character of a row's
// name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Edits, TimecodeFieldEdit, testing::ValuesIn(Edits), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});

TEST(TimecodeField, EscBringsBackTheLastWholeValue) {
    TimecodeField field;
    EXPECT_TRUE(field.IsWhole());
    EXPECT_FALSE(field.Restore());
    field.Type('1', {0, 0});
    // This commit stores "10:00:00:00" as the last whole value.
    field.Commit();
    field.Erase({0, 2}, false);
    EXPECT_FALSE(field.IsWhole());
    field.Commit(); // an incomplete value is never the one to go back to
    // Restore brings back the earlier committed value, skipping the incomplete one.
    EXPECT_TRUE(field.Restore());
    EXPECT_EQ(field.Text(), "10:00:00:00");
}

TEST(TimecodeField, WholeMeansEightDigitsAndThreeColons) {
    EXPECT_TRUE(IsWholeTimecode("23:59:59:24"));
    // Only the form is checked, not whether hours, minutes, seconds or frames are in range.
    EXPECT_TRUE(IsWholeTimecode("99:99:99:99"));
    EXPECT_FALSE(IsWholeTimecode("23:59:59:2_"));
    EXPECT_FALSE(IsWholeTimecode("23:59:59:245"));
    EXPECT_FALSE(IsWholeTimecode("23.59:59:24"));
    EXPECT_FALSE(IsWholeTimecode(""));
}

} // namespace
