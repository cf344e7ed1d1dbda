#pragma once

#include "tapewindow/texts.h"

#include <span>
#include <string_view>
#include <vector>

// The tape window as one table, for both toolkits: its controls in the order they are made,
// each with its caption, the height it takes (fixed, or a share of what is left) and its
// place in the window at 96 dpi, and the window's own title and sizes. The buttons stand in
// one row at the top; every other control is a band below them, as wide as the window.
namespace tapewindow {

enum class TapeControlKind { Button, FileList, Timeline, Heading, TakeList };

struct TapeControl {
    std::string_view name;
    TapeControlKind kind = TapeControlKind::Button;
    Text caption = Text::Count; // Text::Count: none
    int width = 0;              // a button's, at 96 dpi
    int height = 0;             // at 96 dpi: a fixed band's, or the least of a stretching one
    int stretch = 0;            // the band's share of the height left over; 0: fixed
    bool enabled = true;        // at the start: the actions wait for an examined file
};

struct TapeFormSpec {
    Text title;
    int width, height;       // the client area at the start, at 96 dpi
    int minWidth, minHeight; // the least client area, at 96 dpi
    int margin, spacing;     // around the controls, and between them
};

extern const TapeFormSpec TapeForm;

std::span<const TapeControl> TapeFormControls();
// The control of that name; nullptr if there is none.
const TapeControl* FindTapeControl(std::string_view name);

// A stable number for each control, from its row in the table: the Windows window's control
// IDs, by which its tests find the controls too.
inline constexpr int FirstTapeControlId = 2001;
int TapeControlId(const TapeControl& control);

// The takes table's columns, as split --dry-run tells them.
std::span<const Text> TakeColumns();

struct TapeRect {
    int left = 0, top = 0, width = 0, height = 0;
};
// Where each control of the table stands (by its row) in a client area of `width` by
// `height` pixels on a monitor of `dpi`: the table's lengths scaled by dpi/96.
std::vector<TapeRect> LayOutTapeForm(int width, int height, int dpi);

} // namespace tapewindow
