#pragma once

// The start timecode field's rules, for a front end whose edit control has no mask of its
// own: eight digits in the fixed form HH:MM:SS:FF, the colons fixed, "_" in an empty place.
// Typing overwrites place by place; a run starts only when all eight places hold digits, so
// it always reads the whole form. Esc abandons an edit and brings back the last whole value.

#include <string>
#include <string_view>

constexpr std::string_view InitialTimecode = "00:00:00:00";
constexpr int TimecodeLength = 11;
constexpr char EmptyPlace = '_';
// What the field says when it will not let the focus go.
extern const std::string_view IncompleteTimecodeMessage;

// Whether every place of `text` holds a digit, with the colons in theirs.
bool IsWholeTimecode(std::string_view text);

class TimecodeField {
public:
    // A selection of characters [from, to); from == to is the caret.
    struct Selection {
        int from = 0;
        int to = 0;
    };

    const std::string& Text() const { return text_; }
    bool IsWhole() const { return IsWholeTimecode(text_); }

    // Each returns where the caret goes, or -1 when the input was refused.
    // A digit overwrites the first place at or after the selection, which is emptied first.
    int Type(char c, Selection selection);
    // Pasted text: its digits typed in turn; anything else is skipped.
    int Paste(std::string_view pasted, Selection selection);
    // Backspace empties the place before the caret, Delete the one at it; either empties a
    // selection.
    int Erase(Selection selection, bool backwards);

    // The value as it is now is the one Esc brings back, if it is whole.
    void Commit();
    // Back to the last whole value; false if the text already is that.
    bool Restore();

private:
    void EmptyPlaces(Selection selection);

    std::string text_{InitialTimecode};
    std::string lastWhole_{InitialTimecode};
};
