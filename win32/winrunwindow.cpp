/*
 * Implements RunWindow over the form's controls, converting between UTF-8 strings and the system's
 * UTF-16. Label and progress updates are only stored and marked pending. FlushWhenDue draws them
 * once RedrawInterval has passed since the last draw, and FlushDisplay draws at once whatever is
 * pending. Calls that open a modal box or change the bar's visibility flush first, so the screen
 * shows the latest values.
 */
#include "win32/winrunwindow.h"

#include "win32/components.h"
#include "win32/mainwindow.h"
#include "win32/text.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// One PAL frame period: the display need not change faster than the picture would.
constexpr ULONGLONG RedrawInterval = 40; // ms
constexpr int ProgressMinimum = 0;
constexpr int ProgressMaximum = 100;
// The message dialogs' title: the program's name.
constexpr wchar_t DialogTitle[] = L"Reeltune";

std::wstring WindowText(HWND hwnd) {
    const int length = ::GetWindowTextLengthW(hwnd);
    // One extra character leaves room for the terminator. The string is then cut to the count
    // actually copied, and a negative result is treated as 0.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

} // namespace

WinRunWindow::WinRunWindow(TFormMain& form) : form_(form) {}

void WinRunWindow::FlushDisplay() {
    if (labelPending_) {
        HWND label = form_.Component("LabelFrameNum");
        SetLabelText(label, Widen(label_));
        labelPending_ = false;
    }
    if (progressPending_) {
        ::SendMessageW(form_.Component("ProgressBar1"), PBM_SETPOS, progress_, 0);
        progressShown_ = progress_;
        progressPending_ = false;
    }
    // Updated even when nothing was pending, so a flush before a dialog also restarts the
    // interval.
    shownAt_ = ::GetTickCount64();
}

void WinRunWindow::FlushWhenDue() {
    // shownAt_ starts at 0, so the first update is drawn at once.
    if (::GetTickCount64() - shownAt_ >= RedrawInterval) {
        FlushDisplay();
    }
}

std::string WinRunWindow::Text(Control control) const {
    return Narrow(WindowText(form_.Component(control)));
}

bool WinRunWindow::Checked(Control control) const {
    return ::SendMessageW(form_.Component(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string WinRunWindow::EditFileNameText() {
    return Text(Control::EditFileName);
}

std::string WinRunWindow::MaskEditStartTCText() {
    return Text(Control::MaskEditStartTC);
}

bool WinRunWindow::CheckBoxTCcorrectChecked() {
    return Checked(Control::CheckBoxTCcorrect);
}

// When neither radio button is checked, the result is Unchanged.
AspectChoice WinRunWindow::AspectRadioChoice() {
    if (Checked(Control::RadioButtonARnormal)) {
        return AspectChoice::Normal4x3;
    }
    if (Checked(Control::RadioButtonARwide)) {
        return AspectChoice::Wide16x9;
    }
    return AspectChoice::Unchanged;
}

bool WinRunWindow::CheckBoxInplaceChecked() {
    return Checked(Control::CheckBoxInplace);
}

bool WinRunWindow::CheckBoxRestoreChecked() {
    return Checked(Control::CheckBoxRestore);
}

void WinRunWindow::SetEnabled(Control control, bool enabled) {
    ::EnableWindow(form_.Component(control), enabled);
}

void WinRunWindow::SetButtonStartCaption(std::string_view caption) {
    ::SetWindowTextW(form_.Component(Control::ButtonStart), Widen(caption).c_str());
}

RunState WinRunWindow::ButtonStartTag() {
    return form_.State();
}

void WinRunWindow::SetButtonStartTag(RunState state) {
    form_.SetState(state);
}

void WinRunWindow::SetSaveDialogFileName(const std::string& name) {
    form_.SaveDialog1.FileName = Widen(name);
}

void WinRunWindow::SetSaveDialogInitialDir(const std::string& folder) {
    form_.SaveDialog1.InitialDir = Widen(folder);
}

bool WinRunWindow::ExecuteSaveDialog() {
    FlushDisplay();
    return form_.SaveDialog1.Execute(form_.Handle());
}

std::string WinRunWindow::SaveDialogFileName() {
    return Narrow(form_.SaveDialog1.FileName);
}

bool WinRunWindow::WarningOkCancel(std::string_view text) {
    FlushDisplay();
    return ::MessageBoxW(form_.Handle(), Widen(text).c_str(), DialogTitle,
                         MB_ICONWARNING | MB_OKCANCEL) == IDOK;
}

void WinRunWindow::Error(std::string_view text) {
    FlushDisplay();
    ::MessageBoxW(form_.Handle(), Widen(text).c_str(), DialogTitle, MB_ICONERROR | MB_OK);
}

void WinRunWindow::SetLabelFrameNum(std::string_view caption) {
    // Only a repeat of the text already pending is skipped. Text equal to what is on screen is
    // stored and drawn again.
    if (labelPending_ && caption == label_) {
        return;
    }
    label_.assign(caption);
    labelPending_ = true;
    FlushWhenDue();
}

void WinRunWindow::SetProgressBarVisible(bool visible) {
    FlushDisplay();
    ::ShowWindow(form_.Component("ProgressBar1"), visible ? SW_SHOWNA : SW_HIDE);
}

void WinRunWindow::SetProgressBarPosition(std::int64_t position) {
    const int value =
        static_cast<int>(std::clamp<std::int64_t>(position, ProgressMinimum, ProgressMaximum));
    // Compared with the pending value if there is one, otherwise with what is shown. For example,
    // 150 clamps to 100, and a further 100 then does nothing.
    if (value == (progressPending_ ? progress_ : progressShown_)) {
        return;
    }
    progress_ = value;
    progressPending_ = true;
    FlushWhenDue();
}

void WinRunWindow::ProcessMessages() {
    form_.ProcessMessages();
}

void WinRunWindow::Terminate() {
    // Ends the main loop once the handler has returned to it, without closing the window.
    ::PostQuitMessage(0);
}
