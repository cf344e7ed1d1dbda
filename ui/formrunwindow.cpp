/*
 * Implements the run's view of the main window by reading and writing the form's widgets. The
 * frame label and progress value are first stored as pending values and written to the widgets
 * only once the redraw interval has passed since the last flush. Every call that shows a dialog or
 * changes the progress bar's visibility flushes first, so the screen is current when the user is
 * asked something. File names cross to the run in the Qt file-name encoding, and other text
 * crosses as UTF-8. The Start button's tag is kept by the form's State and SetState.
 */
#include "ui/formrunwindow.h"

#include "ui/MainUnit.h"
#include "ui/filedialogs.h"
#include "ui/maskedit.h"
#include "ui/messagebox.h"
#include "ui/startbutton.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

#include <algorithm>

namespace {

// One PAL frame period: the display need not change faster than the picture would.
constexpr qint64 RedrawInterval = 40; // ms
// Positions outside 0..100 are clamped into this range before they are compared or shown.
constexpr int ProgressMinimum = 0;
constexpr int ProgressMaximum = 100;

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

FormRunWindow::FormRunWindow(TFormMain& form) : form_(form) {}

// Every flush restarts the interval, even when nothing was pending.
void FormRunWindow::FlushDisplay() {
    if (labelPending_) {
        form_.LabelFrameNum->setText(FromUtf8(label_));
        // The label is resized to fit its new text, because the controls keep fixed places.
        form_.LabelFrameNum->adjustSize();
        labelPending_ = false;
    }
    if (progressPending_) {
        form_.ProgressBar1->setValue(progress_);
        progressPending_ = false;
    }
    shownAt_.start();
}

void FormRunWindow::FlushWhenDue() {
    // An invalid timer means nothing has been flushed yet, so the first update shows at once.
    // Otherwise a value set 10 ms after a flush stays pending, and a later update at 45 ms shows
    // it.
    if (!shownAt_.isValid() || shownAt_.elapsed() >= RedrawInterval) {
        FlushDisplay();
    }
}

std::string FormRunWindow::EditFileNameText() {
    // encodeName gives the name as bytes in the file system's encoding, and SetSaveDialogFileName
    // decodes such bytes back.
    return QFile::encodeName(form_.EditFileName->text()).toStdString();
}

std::string FormRunWindow::MaskEditStartTCText() {
    return form_.MaskEditStartTC->text().toStdString();
}

bool FormRunWindow::CheckBoxTCcorrectChecked() {
    return form_.CheckBoxTCcorrect->isChecked();
}

AspectChoice FormRunWindow::AspectRadioChoice() {
    if (form_.RadioButtonARnormal->isChecked()) {
        return AspectChoice::Normal4x3;
    }
    if (form_.RadioButtonARwide->isChecked()) {
        return AspectChoice::Wide16x9;
    }
    // When neither of the other two buttons is checked, the result is Unchanged, whether or not
    // RadioButtonARnone is checked.
    return AspectChoice::Unchanged;
}

bool FormRunWindow::CheckBoxInplaceChecked() {
    return form_.CheckBoxInplace->isChecked();
}

bool FormRunWindow::CheckBoxRestoreChecked() {
    return form_.CheckBoxRestore->isChecked();
}

QWidget* FormRunWindow::ControlWidget(Control control) const {
    switch (control) {
    case Control::ButtonStart:
        return form_.ButtonStart;
    case Control::EditFileName:
        return form_.EditFileName;
    case Control::ButtonOpenFile:
        return form_.ButtonOpenFile;
    case Control::CheckBoxTCcorrect:
        return form_.CheckBoxTCcorrect;
    case Control::MaskEditStartTC:
        return form_.MaskEditStartTC;
    case Control::RadioButtonARnone:
        return form_.RadioButtonARnone;
    case Control::RadioButtonARnormal:
        return form_.RadioButtonARnormal;
    case Control::RadioButtonARwide:
        return form_.RadioButtonARwide;
    case Control::CheckBoxInplace:
        return form_.CheckBoxInplace;
    case Control::CheckBoxRestore:
        return form_.CheckBoxRestore;
    }
    // A value outside the listed controls gives nullptr, which SetEnabled ignores.
    return nullptr;
}

void FormRunWindow::SetEnabled(Control control, bool enabled) {
    if (QWidget* widget = ControlWidget(control)) {
        widget->setEnabled(enabled);
    }
}

void FormRunWindow::SetButtonStartCaption(std::string_view caption) {
    form_.ButtonStart->setText(FromUtf8(caption));
}

RunState FormRunWindow::ButtonStartTag() {
    return form_.State();
}

void FormRunWindow::SetButtonStartTag(RunState state) {
    form_.SetState(state);
}

void FormRunWindow::SetSaveDialogFileName(const std::string& name) {
    form_.SaveDialog1->FileName = QFile::decodeName(QByteArray::fromStdString(name));
}

void FormRunWindow::SetSaveDialogInitialDir(const std::string& folder) {
    form_.SaveDialog1->InitialDir = QFile::decodeName(QByteArray::fromStdString(folder));
}

// The modal dialog blocks the run, so the label first shows the position reached.
bool FormRunWindow::ExecuteSaveDialog() {
    FlushDisplay();
    return form_.SaveDialog1->Execute(&form_);
}

std::string FormRunWindow::SaveDialogFileName() {
    return QFile::encodeName(form_.SaveDialog1->FileName).toStdString();
}

bool FormRunWindow::WarningOkCancel(std::string_view text) {
    FlushDisplay();
    return MessageBox::warningOkCancel(&form_, FromUtf8(text));
}

void FormRunWindow::Error(std::string_view text) {
    FlushDisplay();
    MessageBox::error(&form_, FromUtf8(text));
}

void FormRunWindow::SetLabelFrameNum(std::string_view caption) {
    // A caption equal to the one still pending is dropped without restarting anything.
    if (labelPending_ && caption == label_) {
        return;
    }
    label_.assign(caption);
    labelPending_ = true;
    FlushWhenDue();
}

void FormRunWindow::SetProgressBarVisible(bool visible) {
    FlushDisplay();
    form_.ProgressBar1->setVisible(visible);
}

void FormRunWindow::SetProgressBarPosition(std::int64_t position) {
    const int value =
        static_cast<int>(std::clamp<std::int64_t>(position, ProgressMinimum, ProgressMaximum));
    // The new value is compared with the pending value if there is one, else with the bar's
    // current value. For example, a position of 150 clamps to 100 and is dropped while the bar
    // already shows 100.
    if (value == (progressPending_ ? progress_ : form_.ProgressBar1->value())) {
        return;
    }
    progress_ = value;
    progressPending_ = true;
    FlushWhenDue();
}

void FormRunWindow::ProcessMessages() {
    // This lets a Cancel click or a close request reach the window between steps of a run.
    QCoreApplication::processEvents();
}

void FormRunWindow::Terminate() {
    // Ends the main loop once the handler has returned to it; unlike quit(), it does not ask
    // the window whether it may close, which during a run it would refuse.
    QCoreApplication::exit(0);
}
