/*
 * Describes the main window once, as a constant table of components, and answers every question
 * about it by walking that table. A row's position is its identity: control IDs are derived from
 * it, and pointers handed out all point into the table. Tab order is built per parent, by
 * filtering, sorting on tabOrder, and descending into group boxes where they stand. A Control
 * reaches its row through its name. Dialog filters are split at bars into description and pattern
 * pairs.
 */
#include "run/mainform.h"

#include <algorithm>

namespace {

using K = ControlKind;

// The places were drawn for MS Sans Serif 8 pt at 96 dpi.
const FormControl Controls[] = {
    {.name = "LabelFrameNum",
     .kind = K::Label,
     .parent = FormName,
     .place = {8, 208, 77, 13},
     .caption = "LabelFrameNum",
     .autoSize = true},
    {.name = "ButtonStart",
     .kind = K::Button,
     .parent = FormName,
     .place = {296, 8, 139, 25},
     .caption = "нАчать",
     .tabOrder = 0,
     .tabStop = true},
    {.name = "GroupBoxAR",
     .kind = K::GroupBox,
     .parent = FormName,
     .place = {248, 64, 185, 89},
     .caption = "Aspect ratio",
     .tabOrder = 1},
    {.name = "RadioButtonARnone",
     .kind = K::RadioButton,
     .parent = "GroupBoxAR",
     .place = {8, 24, 113, 17},
     .caption = "Не трогать",
     .tabOrder = 0,
     .tabStop = true,
     .checked = true},
    {.name = "RadioButtonARnormal",
     .kind = K::RadioButton,
     .parent = "GroupBoxAR",
     .place = {8, 40, 113, 17},
     .caption = "Установить 4:3",
     .tabOrder = 1},
    {.name = "RadioButtonARwide",
     .kind = K::RadioButton,
     .parent = "GroupBoxAR",
     .place = {8, 56, 113, 17},
     .caption = "Установить 16:9",
     .tabOrder = 2},
    {.name = "CheckBoxInplace",
     .kind = K::CheckBox,
     .parent = FormName,
     .place = {8, 160, 281, 17},
     .caption = "Режим InPlace (модификация исходного файла)",
     .tabOrder = 2,
     .tabStop = true},
    {.name = "ProgressBar1",
     .kind = K::ProgressBar,
     .parent = FormName,
     .place = {8, 232, 425, 16},
     .tabOrder = 3},
    {.name = "EditFileName",
     .kind = K::Edit,
     .parent = FormName,
     .place = {8, 40, 425, 21},
     .tabOrder = 4,
     .tabStop = true,
     .readOnly = true},
    {.name = "GroupBoxTC",
     .kind = K::GroupBox,
     .parent = FormName,
     .place = {8, 64, 233, 89},
     .caption = "Timecode",
     .tabOrder = 5},
    {.name = "Label2",
     .kind = K::Label,
     .parent = "GroupBoxTC",
     .place = {8, 40, 141, 13},
     .caption = "Новый начальный тайм-код",
     .autoSize = true},
    {.name = "MaskEditStartTC",
     .kind = K::MaskEdit,
     .parent = "GroupBoxTC",
     .place = {8, 56, 105, 24},
     .caption = "00:00:00:00",
     .tabOrder = 0,
     .tabStop = true,
     .timecodeFont = true},
    {.name = "CheckBoxTCcorrect",
     .kind = K::CheckBox,
     .parent = "GroupBoxTC",
     .place = {8, 16, 185, 17},
     .caption = "Корректировать тайм-код",
     .tabOrder = 1,
     .tabStop = true},
    {.name = "ButtonOpenFile",
     .kind = K::Button,
     .parent = FormName,
     .place = {8, 8, 139, 25},
     .caption = "Выбрать файл",
     .tabOrder = 6,
     .tabStop = true},
    {.name = "CheckBoxRestore",
     .kind = K::CheckBox,
     .parent = FormName,
     .place = {8, 184, 433, 17},
     .caption = "Режим восстановления (поиск кадров по сигнатурам и запись в RawDV файл)",
     .tabOrder = 7,
     .tabStop = true},
    {.name = "OpenDialog1", .kind = K::OpenDialog, .parent = FormName},
    {.name = "SaveDialog1", .kind = K::SaveDialog, .parent = FormName},
};

// The children of `parent` that have a tab order, in that order.
std::vector<const FormControl*> TabOrdered(std::string_view parent) {
    std::vector<const FormControl*> children;
    for (const FormControl& c : Controls) {
        // Labels and dialogs keep NoTabOrder and drop out. Among the form's own children this
        // leaves ButtonStart 0, GroupBoxAR 1, CheckBoxInplace 2, ProgressBar1 3, EditFileName 4,
        // GroupBoxTC 5, ButtonOpenFile 6 and CheckBoxRestore 7.
        if (c.parent == parent && c.tabOrder != NoTabOrder) {
            children.push_back(&c);
        }
    }
    // stable_sort keeps table order between rows that share a tabOrder.
    std::stable_sort(children.begin(), children.end(),
                     [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
    return children;
}

// Depth first. A group box is not added itself; its children take its slot. ProgressBar1 has a tab
// order but cannot take focus, so it is skipped. For this table the chain is ButtonStart, the
// three aspect radio buttons, CheckBoxInplace, EditFileName, MaskEditStartTC, CheckBoxTCcorrect,
// ButtonOpenFile, CheckBoxRestore.
void AppendTabChain(std::string_view parent, std::vector<const FormControl*>& chain) {
    for (const FormControl* c : TabOrdered(parent)) {
        if (c->kind == ControlKind::GroupBox) {
            AppendTabChain(c->name, chain);
        } else if (TakesFocus(c->kind)) {
            chain.push_back(c);
        }
    }
}

// Each name must match a row of Controls exactly, since FormControlOf dereferences the lookup's
// result without a check.
std::string_view NameOf(Control control) {
    switch (control) {
    case Control::ButtonStart:
        return "ButtonStart";
    case Control::EditFileName:
        return "EditFileName";
    case Control::ButtonOpenFile:
        return "ButtonOpenFile";
    case Control::CheckBoxTCcorrect:
        return "CheckBoxTCcorrect";
    case Control::MaskEditStartTC:
        return "MaskEditStartTC";
    case Control::RadioButtonARnone:
        return "RadioButtonARnone";
    case Control::RadioButtonARnormal:
        return "RadioButtonARnormal";
    case Control::RadioButtonARwide:
        return "RadioButtonARwide";
    case Control::CheckBoxInplace:
        return "CheckBoxInplace";
    case Control::CheckBoxRestore:
        return "CheckBoxRestore";
    }
    return {};
}

} // namespace

const FormSpec MainForm = {
    .title = "Reeltune 0.0.2.0 beta",
    .outer = {375, 531, 451, 284},
    .font = {"MS Sans Serif", 11, false},
    .timecodeFont = {"MS Sans Serif", 13, true},
};

// Bars alternate between a description and its patterns, and semicolons separate patterns within
// one entry. FilterPairs turns this into four pairs.
const std::string_view OpenDialogFilter =
    "Все доступные форматы|*.dv;*.dif;*.avi|Файлы Raw DV (*.dv;*.dif)|*.dv;*.dif|"
    "Файлы DV AVI (*.avi)|*.avi|Все файлы|*.*";
const std::string_view SaveDialogFilter = "Все возможные|*.*";

std::span<const FormControl> MainFormControls() {
    return Controls;
}

// Linear search; the first row with that name is returned.
const FormControl* FindFormControl(std::string_view name) {
    for (const FormControl& c : Controls) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

const FormControl& FormControlOf(Control control) {
    return *FindFormControl(NameOf(control));
}

int FormControlId(const FormControl& control) {
    // The pointer difference is the row index, so `control` must be a row of Controls itself.
    // ButtonStart, the second row, gets 1001 + 1 = 1002.
    return FirstControlId + static_cast<int>(&control - Controls);
}

bool TakesFocus(ControlKind kind) {
    switch (kind) {
    case ControlKind::Button:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
    case ControlKind::Edit:
    case ControlKind::MaskEdit:
        return true;
    default:
        return false;
    }
}

std::vector<const FormControl*> TabChain() {
    std::vector<const FormControl*> chain;
    AppendTabChain(FormName, chain);
    return chain;
}

std::vector<std::pair<std::string_view, std::string_view>> FilterPairs(std::string_view filter) {
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    // Takes the text before the next bar and drops it together with the bar. With no bar left, it
    // takes the rest and empties `filter`.
    auto next = [&filter] {
        const std::size_t bar = filter.find('|');
        const std::string_view part = filter.substr(0, bar);
        filter = bar == std::string_view::npos ? std::string_view() : filter.substr(bar + 1);
        return part;
    };
    // An odd number of parts leaves the last description with empty patterns. A trailing bar adds
    // nothing: "a|b|" gives the single pair (a, b).
    while (!filter.empty()) {
        const std::string_view description = next();
        pairs.emplace_back(description, next());
    }
    return pairs;
}
