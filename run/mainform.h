#pragma once

// The main window as one table: every component's name, kind, parent, place, caption, tab
// order and initial state, and the form's own title, place and fonts. The Qt window and the
// Windows window are both built from it, so the two cannot drift apart. Texts are UTF-8.

#include "run/runwindow.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

enum class ControlKind {
    Label,
    Button,
    GroupBox,
    RadioButton,
    CheckBox,
    ProgressBar,
    Edit,
    MaskEdit,
    OpenDialog,
    SaveDialog,
};

// Pixels at 96 pixels per inch, relative to the parent's client area.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A font by its character height in pixels at 96 dpi (Windows asks for the negative).
struct FontFace {
    std::string_view family;
    int pixels = 0;
    bool bold = false;
};

constexpr int NoTabOrder = -1;
constexpr std::string_view FormName = "FormMain";

struct FormControl {
    std::string_view name;
    ControlKind kind = ControlKind::Label;
    std::string_view parent = FormName; // or a group box
    Place place{};                      // none for the dialogs
    std::string_view caption{};
    int tabOrder = NoTabOrder; // among the parent's children
    bool tabStop = false;      // Tab stops here (a radio group is entered at one button only)
    bool checked = false;
    bool readOnly = false;
    bool autoSize = false;     // a label that sizes itself to its text
    bool timecodeFont = false; // the start timecode's own font, not the form's
};

struct FormSpec {
    std::string_view title;
    Place outer; // on the screen, frame and title bar included
    FontFace font;
    FontFace timecodeFont;
};

extern const FormSpec MainForm;

// The components in the order they are created.
std::span<const FormControl> MainFormControls();

// The component of that name; nullptr if there is none.
const FormControl* FindFormControl(std::string_view name);
// The component a run addresses.
const FormControl& FormControlOf(Control control);

// A stable number for each component, from its row in the table: the Windows window's control
// IDs, by which its tests find the controls too.
constexpr int FirstControlId = 1001;
int FormControlId(const FormControl& control);

// Whether the user can give the component the focus.
bool TakesFocus(ControlKind kind);

// The focusable components in the order Tab visits them: each parent's children by tab
// order, a group box's own children at its place.
std::vector<const FormControl*> TabChain();

// The dialogs' filters: pairs of description and patterns, all separated by bars.
extern const std::string_view OpenDialogFilter;
extern const std::string_view SaveDialogFilter;
// A filter as its (description, patterns) pairs.
std::vector<std::pair<std::string_view, std::string_view>> FilterPairs(std::string_view filter);
