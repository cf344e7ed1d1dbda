/*
 * Collects fix choices for a list of input files and runs the fix over them, showing each file's
 * outcome in the list. The choices are a new timecode, the aspect, a recording time set or
 * shifted, fixing in place or into a folder, the handling of bad frames, and verification. Start
 * reads the controls into FixChoices and checks them with FixChoicesProblem. Only when the check
 * passes does it build a FixJobRequest, clear the results and hand the request to BeginJob and
 * Run. As the job proceeds, FileStarted selects the current row, FileDone writes that row's
 * result, and Finished returns the dialog to idle. request_ keeps what was asked, so each row's
 * text is made against it.
 */
#include "tapewindow-win32/fixdialog.h"

#include "run/filenames.h"
#include "win32/text.h"

#include <commctrl.h>

#include <algorithm>

using tapewindow::Text;

namespace {

// Column indexes of the file list.
enum Column { FileColumn, ResultColumn };
// The dialog's size and spacing at 96 dpi.
constexpr int Width = 760;
constexpr int Height = 560;
constexpr int Margin = 10;
constexpr int Gap = 6;
constexpr int LineHeight = 22;
constexpr int LabelWidth = 200;
constexpr int ChoiceWidth = 200;
constexpr int ButtonWidth = 120;
constexpr int ButtonHeight = 26;
// Room below a drop-down list for its items when open.
constexpr int DroppedLines = 6;
// In the order of the drop-down lists' items.
constexpr AspectChoice Aspects[] = {AspectChoice::Unchanged, AspectChoice::Normal4x3,
                                    AspectChoice::Wide16x9};
// These arrays must keep the order of their drop-down lists' items, because ChosenOf indexes them
// by the selected item.
constexpr BadFrames BadFrameChoices[] = {BadFrames::Stop, BadFrames::Patch, BadFrames::Copy};
constexpr tapewindow::RecordingChoice Recordings[] = {tapewindow::RecordingChoice::Keep,
                                                      tapewindow::RecordingChoice::Set,
                                                      tapewindow::RecordingChoice::Shift};

// The row goes as wParam and the column as iSubItem.
void SetCell(HWND list, std::size_t row, int column, const std::wstring& text) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    ::SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

template <typename T, std::size_t N> T ChosenOf(HWND combo, const T (&values)[N]) {
    const LRESULT chosen = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // With no selection CB_GETCURSEL gives -1, which the clamp turns into the first value
    // (Unchanged, Keep or Stop). An index past the end becomes the last value.
    return values[std::clamp<LRESULT>(chosen, 0, N - 1)];
}

} // namespace

FixDialog::FixDialog(HWND owner, tapewindow::Language language, std::vector<std::string> inputs)
    : JobDialog(owner, language, Widen(tapewindow::TextOf(Text::Fix, language)), Width, Height,
                {ProgressBar, Status, StopButton, CloseButton}),
      inputs_(std::move(inputs)) {
    Button(SetTimecode, Text::FixTimecode, BS_AUTOCHECKBOX);
    timecode_.Attach(Edit(Timecode, L""), TextOf(Text::FixTimecodeIncomplete));
    Label(AspectLabel, TextOf(Text::FixAspect));
    Combo(Aspect, {TextOf(Text::FixKeep), L"4:3", L"16:9"});
    Label(RecordingLabel, TextOf(Text::FixRecording));
    Combo(Recording,
          {TextOf(Text::FixKeep), TextOf(Text::FixRecordingSet), TextOf(Text::FixRecordingShift)});
    Edit(RecordingText, L"");
    ::SendMessageW(Item(RecordingText), EM_SETCUEBANNER, TRUE,
                   reinterpret_cast<LPARAM>(L"YYYY-MM-DDTHH:MM:SS / +SECONDS"));
    Button(InPlace, Text::FixInPlace, BS_AUTOCHECKBOX);
    Label(FolderLabel, TextOf(Text::SplitFolder));
    Edit(Folder, L"");
    ::SendMessageW(Item(Folder), EM_SETCUEBANNER, TRUE,
                   reinterpret_cast<LPARAM>(TextOf(Text::SplitFolderBeside).c_str()));
    Label(BadFramesLabel, TextOf(Text::FixBadFrames));
    Combo(BadFramesChoice,
          {TextOf(Text::FixBadStop), TextOf(Text::FixBadPatch), TextOf(Text::FixBadCopy)});
    Button(Verify, Text::FixVerify, BS_AUTOCHECKBOX);
    List(Files, {TextOf(Text::ColumnName), TextOf(Text::FixResultColumn)});
    // One row per input, in inputs_ order, so FileDone's index is also the list row.
    std::vector<std::vector<std::string>> rows;
    for (const std::string& input : inputs_) {
        rows.push_back({ExtractFileName(input), ""});
    }
    FillList(Item(Files), rows);
    Progress(ProgressBar);
    Label(Status, L"");
    Button(StartButton, Text::FixStart, BS_DEFPUSHBUTTON);
    Button(StopButton, Text::Stop);
    Button(CloseButton, Text::Close);
    SetRunning(false);
}

// The window goes first: its timecode field calls on the mask to the last.
FixDialog::~FixDialog() {
    Close();
}

// Px scales the 96-dpi figures. Rows stack downward, each line plus gap, and a drop-down's height
// includes its open list. The bottom is laid out upward: buttons, status, then a 16-pixel progress
// bar. The file list takes what is left, but never less than a line. At 96 dpi and a height of
// 560, the seven rows end at y 206, the progress bar is at 474, and the list is 474 - 6 - 206 =
// 262 high.
void FixDialog::LayOut(int width, int height) {
    const int m = Px(Margin);
    const int gap = Px(Gap);
    const int line = Px(LineHeight);
    const int inner = width - 2 * m;
    const int label = Px(LabelWidth);
    const int choice = Px(ChoiceWidth);
    const int dropped = line * DroppedLines;
    int y = m;
    Move(Item(SetTimecode), m, y, label - gap, line);
    Move(Item(Timecode), m + label, y, inner - label, line);
    y += line + gap;
    // Labels drop 3 pixels to line up with the text of the control beside them.
    Move(Item(AspectLabel), m, y + Px(3), label - gap, line);
    Move(Item(Aspect), m + label, y, choice, dropped);
    y += line + gap;
    Move(Item(RecordingLabel), m, y + Px(3), label - gap, line);
    Move(Item(Recording), m + label, y, choice, dropped);
    Move(Item(RecordingText), m + label + choice + gap, y, inner - label - choice - gap, line);
    y += line + gap;
    Move(Item(InPlace), m, y, inner, line);
    y += line + gap;
    Move(Item(FolderLabel), m, y + Px(3), label - gap, line);
    Move(Item(Folder), m + label, y, inner - label, line);
    y += line + gap;
    Move(Item(BadFramesLabel), m, y + Px(3), label - gap, line);
    Move(Item(BadFramesChoice), m + label, y, choice, dropped);
    y += line + gap;
    Move(Item(Verify), m, y, inner, line);
    y += line + gap;
    const int buttons = Px(ButtonHeight);
    const int bottom = height - m - buttons;
    const int status = bottom - gap - line;
    const int progress = status - gap - Px(16);
    Move(Item(Files), m, y, inner, std::max(progress - gap - y, line));
    Move(Item(ProgressBar), m, progress, inner, Px(16));
    Move(Item(Status), m, status, inner, line);
    const int w = Px(ButtonWidth);
    int x = width - m;
    // Buttons go right to left. At a width of 760, Close is at x 630, Stop at 504 and Start at
    // 378.
    for (int id : {CloseButton, StopButton, StartButton}) {
        x -= w;
        Move(Item(id), x, bottom, w, buttons);
        x -= gap;
    }
}

bool FixDialog::Checked(int id) const {
    return ::SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

tapewindow::FixChoices FixDialog::Choices() const {
    tapewindow::FixChoices c;
    if (Checked(SetTimecode)) {
        // The timecode is taken only when its box is checked; otherwise c.timecode keeps its
        // default.
        c.timecode = Narrow(WindowText(Item(Timecode)));
    }
    c.aspect = ChosenOf(Item(Aspect), Aspects);
    c.recording = ChosenOf(Item(Recording), Recordings);
    c.recordingText = Narrow(WindowText(Item(RecordingText)));
    c.inPlace = Checked(InPlace);
    c.folder = Narrow(WindowText(Item(Folder)));
    c.badFrames = ChosenOf(Item(BadFramesChoice), BadFrameChoices);
    return c;
}

void FixDialog::Start() {
    // A second Start during a run does nothing.
    if (Running()) {
        return;
    }
    const tapewindow::FixChoices c = Choices();
    const tapewindow::JobResult problem = tapewindow::FixChoicesProblem(c);
    // On a problem the status shows its text and no job starts.
    if (!problem.Done()) {
        ::SetWindowTextW(Item(Status), Widen(tapewindow::FailureText(problem, language_)).c_str());
        return;
    }
    tapewindow::FixJobRequest request;
    request.request = tapewindow::FixRequestOf(c);
    request.inputs = inputs_;
    // Verification goes only with copying, as EnableControls shows. A Verify box left checked
    // before choosing in place is ignored.
    request.verify = Checked(Verify) && !c.inPlace;
    // Kept for FixRowText in FileDone.
    request_ = request.request;
    // Clears the results of an earlier run.
    for (std::size_t row = 0; row < inputs_.size(); ++row) {
        SetCell(Item(Files), row, ResultColumn, L"");
    }
    BeginJob();
    Run(request);
}

void FixDialog::EnableControls(bool running) {
    const BOOL idle = running ? FALSE : TRUE;
    // Folder and Verify are left out here because they also depend on InPlace.
    for (int id : {StartButton, SetTimecode, Timecode, Aspect, Recording, RecordingText, InPlace,
                   BadFramesChoice}) {
        ::EnableWindow(Item(id), idle);
    }
    // No original is left to prove a file fixed in place against, nor a folder to copy to.
    const BOOL copying = !running && !Checked(InPlace) ? TRUE : FALSE;
    ::EnableWindow(Item(Folder), copying);
    ::EnableWindow(Item(Verify), copying);
}

void FixDialog::FileStarted(std::size_t index) {
    HWND files = Item(Files);
    LVITEMW item{};
    // Clears the selection and focus from every item (index -1), then sets them on the started
    // file.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(files, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(&item));
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(files, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
    ::SendMessageW(files, LVM_ENSUREVISIBLE, index, FALSE);
    ::SendMessageW(Item(ProgressBar), PBM_SETPOS, 0, 0);
}

void FixDialog::FileDone(std::size_t index, const tapewindow::FixFileOutcome& outcome) {
    // An index outside the inputs changes nothing.
    if (index < inputs_.size()) {
        SetCell(Item(Files), index, ResultColumn,
                Widen(tapewindow::FixRowText(request_, outcome, language_)));
        FitColumns(Item(Files));
    }
}

void FixDialog::Finished(const tapewindow::JobResult& job) {
    // The progress bar is set full whatever the outcome, and the status shows the result's
    // FailureText.
    SetRunning(false);
    ::SendMessageW(Item(ProgressBar), PBM_SETPOS, 100, 0);
    ::SetWindowTextW(Item(Status), Widen(tapewindow::FailureText(job, language_)).c_str());
}

void FixDialog::OnClick(int id) {
    switch (id) {
    // Toggling InPlace re-runs EnableControls, so Folder and Verify follow the box at once.
    case InPlace:
        EnableControls(Running());
        break;
    case StartButton:
        Start();
        break;
    default:
        break;
    }
}
