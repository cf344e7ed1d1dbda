/*
 * Edits a fixed-length HH:MM:SS:FF field in place: the colons never move, and typing, pasting and
 * erasing only fill or empty digit places. Each edit returns the caret position; Type and Erase
 * return -1 where they changed nothing. Commit keeps the text as the last whole value only when
 * IsWhole holds, and Restore goes back to that value.
 */
#include "run/timecodefield.h"

#include <algorithm>

namespace {

constexpr char Separator = ':';

// Places 0-1, 3-4, 6-7 and 9-10 hold digits; 2, 5 and 8 the colons.
bool IsPlace(int position) {
    return position >= 0 && position < TimecodeLength && position % 3 != 2;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

TimecodeField::Selection Clamped(TimecodeField::Selection s) {
    // Ends may come in either order and lie outside the text; for example, {15, 4} becomes {4,
    // TimecodeLength}.
    const int from = std::clamp(std::min(s.from, s.to), 0, TimecodeLength);
    const int to = std::clamp(std::max(s.from, s.to), 0, TimecodeLength);
    return {from, to};
}

} // namespace

const std::string_view IncompleteTimecodeMessage =
    "Неверный тайм-код: введите цифры во все восемь позиций (ЧЧ:ММ:СС:КК). Esc отменяет правку.";

bool IsWholeTimecode(std::string_view text) {
    if (text.size() != static_cast<std::size_t>(TimecodeLength)) {
        return false;
    }
    for (int i = 0; i < TimecodeLength; ++i) {
        const char c = text[static_cast<std::size_t>(i)];
        if (IsPlace(i) ? !IsDigit(c) : c != Separator) {
            return false;
        }
    }
    return true;
}

void TimecodeField::EmptyPlaces(Selection s) {
    for (int i = s.from; i < s.to; ++i) {
        if (IsPlace(i)) {
            text_[static_cast<std::size_t>(i)] = EmptyPlace;
        }
    }
}

int TimecodeField::Type(char c, Selection selection) {
    const Selection s = Clamped(selection);
    int place = s.from;
    // A selection that starts on a colon types into the next place; from 2, the digit lands at 3
    // and the caret goes to 4.
    while (place < TimecodeLength && !IsPlace(place)) {
        ++place;
    }
    // A non-digit, or a caret at the end, returns -1 before the selection is emptied.
    if (!IsDigit(c) || place >= TimecodeLength) {
        return -1;
    }
    EmptyPlaces(s);
    text_[static_cast<std::size_t>(place)] = c;
    // The caret skips a colon, ready for the next digit.
    int caret = place + 1;
    while (caret < TimecodeLength && !IsPlace(caret)) {
        ++caret;
    }
    return caret;
}

int TimecodeField::Paste(std::string_view pasted, Selection selection) {
    Selection s = Clamped(selection);
    EmptyPlaces(s);
    int caret = s.from;
    // Non-digits are skipped; for example, "1234" pasted at 0 fills places 0, 1, 3 and 4 and
    // leaves the caret at 6.
    for (const char c : pasted) {
        if (IsDigit(c)) {
            const int next = Type(c, {caret, caret});
            if (next < 0) {
                break;
            }
            caret = next;
        }
    }
    return caret;
}

int TimecodeField::Erase(Selection selection, bool backwards) {
    const Selection s = Clamped(selection);
    if (s.from != s.to) {
        EmptyPlaces(s);
        return s.from;
    }
    // Backspace looks left of the caret and Delete at it, both stepping over colons; Backspace at
    // 3 empties place 1 and returns 1.
    int place = backwards ? s.from - 1 : s.from;
    while (place >= 0 && place < TimecodeLength && !IsPlace(place)) {
        place += backwards ? -1 : 1;
    }
    if (!IsPlace(place)) {
        return -1;
    }
    text_[static_cast<std::size_t>(place)] = EmptyPlace;
    return backwards ? place : s.from;
}

void TimecodeField::Commit() {
    if (IsWhole()) {
        lastWhole_ = text_;
    }
}

bool TimecodeField::Restore() {
    // False when there is nothing to undo.
    if (text_ == lastWhole_) {
        return false;
    }
    text_ = lastWhole_;
    return true;
}
