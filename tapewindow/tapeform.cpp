/*
 * Lays out the tape window from one constant table of controls: a row of buttons, then full-width
 * bands. Lookups by name, control IDs and the rectangles LayOutTapeForm returns all go by a
 * control's row in that table. Every length is scaled from 96 dpi to the monitor's dpi.
 */
#include "tapewindow/tapeform.h"

#include <algorithm>
#include <array>

namespace tapewindow {
namespace {

using K = TapeControlKind;

constexpr int ButtonHeight = 28;

// The files take the most room, then the takes, then the timeline, as a user looks at them.
constexpr std::array<TapeControl, 9> Controls = {{
    // Each button as wide as its Russian caption, the longer of the two, needs.
    {"addFiles", K::Button, Text::AddFiles, 130, ButtonHeight, 0, true},
    {"split", K::Button, Text::Split, 150, ButtonHeight, 0, false},
    {"merge", K::Button, Text::Merge, 220, ButtonHeight, 0, false},
    {"fix", K::Button, Text::Fix, 100, ButtonHeight, 0, false},
    {"saveReport", K::Button, Text::SaveReport, 140, ButtonHeight, 0, false},
    {"files", K::FileList, Text::Count, 0, 120, 3, true},
    {"timeline", K::Timeline, Text::Count, 0, 80, 1, true},
    {"takesHeading", K::Heading, Text::TakesHeading, 0, 18, 0, true},
    {"takes", K::TakeList, Text::Count, 0, 80, 2, true},
}};

constexpr Text TakeColumnTexts[] = {Text::TakeNumber,   Text::TakeFirstFrame, Text::TakeFrames,
                                    Text::TakeTimecode, Text::TakeRecorded,   Text::TakeReason};

// Rounds to the nearest pixel: 9 at 144 dpi gives (1296 + 48) / 96 = 14.
int Scale(int length, int dpi) {
    return (length * dpi + 48) / 96;
}

} // namespace

const TapeFormSpec TapeForm = {Text::Title, 1000, 640, 800, 520, 9, 6};

std::span<const TapeControl> TapeFormControls() {
    return Controls;
}

const TapeControl* FindTapeControl(std::string_view name) {
    for (const TapeControl& c : Controls) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

// The control must be an element of the table itself, as TapeFormControls or FindTapeControl
// return it, because its row comes from its address: "split", row 1, gets 2002.
int TapeControlId(const TapeControl& control) {
    return FirstTapeControlId + static_cast<int>(&control - Controls.data());
}

std::span<const Text> TakeColumns() {
    return TakeColumnTexts;
}

std::vector<TapeRect> LayOutTapeForm(int width, int height, int dpi) {
    const int margin = Scale(TapeForm.margin, dpi);
    const int spacing = Scale(TapeForm.spacing, dpi);
    std::vector<TapeRect> places(Controls.size());
    // The buttons' row, left to right.
    int x = margin;
    int buttonsHeight = 0;
    for (std::size_t i = 0; i < Controls.size(); ++i) {
        if (Controls[i].kind == K::Button) {
            places[i] = {x, margin, Scale(Controls[i].width, dpi), Scale(Controls[i].height, dpi)};
            x += places[i].width + spacing;
            buttonsHeight = std::max(buttonsHeight, places[i].height);
        }
    }
    // The bands below: the fixed ones their height, the rest share what is left.
    int fixed = margin + buttonsHeight + margin;
    int stretches = 0;
    for (const TapeControl& c : Controls) {
        if (c.kind != K::Button) {
            fixed += spacing + (c.stretch == 0 ? Scale(c.height, dpi) : 0);
            stretches += c.stretch;
        }
    }
    // A window shorter than the fixed part leaves nothing to share. Each stretching band then
    // keeps its least height, so the bands can run past the bottom.
    const int spare = std::max(height - fixed, 0);
    int y = margin + buttonsHeight;
    for (std::size_t i = 0; i < Controls.size(); ++i) {
        const TapeControl& c = Controls[i];
        if (c.kind == K::Button) {
            continue;
        }
        y += spacing;
        // At 1000 by 640 and 96 dpi, 552 pixels are shared in 6 parts: files 276, timeline 92,
        // takes 184. The last band ends at 631, one margin above the bottom. Integer division can
        // leave a pixel or two unused.
        const int band = c.stretch == 0 ? Scale(c.height, dpi)
                                        : std::max(spare * c.stretch / std::max(stretches, 1),
                                                   Scale(c.height, dpi));
        places[i] = {margin, y, std::max(width - 2 * margin, 0), band};
        y += band;
    }
    return places;
}

} // namespace tapewindow
