#include "ui/maskedit.h"

#include "run/timecodefield.h"
#include "ui/refusaltip.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Digits required in all eight places; colons fixed; "_" shows an empty place.
const QString TimecodeMask = QStringLiteral("99:99:99:99;_");
const QString InitialText =
    QString::fromUtf8(InitialTimecode.data(), static_cast<qsizetype>(InitialTimecode.size()));

} // namespace

const QString TMaskEdit::IncompleteMessage = QString::fromUtf8(
    IncompleteTimecodeMessage.data(), static_cast<qsizetype>(IncompleteTimecodeMessage.size()));

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent), tip_(new RefusalTip(this)) {
    setMaxLength(TimecodeLength);
    setInputMask(TimecodeMask);
    setText(InitialText);
    lastComplete_ = InitialText;
    // A drop on the window names the input file; it never types into the timecode.
    setAcceptDrops(false);
}

void TMaskEdit::RefuseToLeave() {
    if (!hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
    tip_->Show(IncompleteMessage);
}

void TMaskEdit::focusInEvent(QFocusEvent* event) {
    if (IsComplete()) {
        lastComplete_ = text();
    }
    QLineEdit::focusInEvent(event);
}

void TMaskEdit::focusOutEvent(QFocusEvent* event) {
    // Leaving for another application, a menu or a dialog is not leaving the field.
    const Qt::FocusReason reason = event->reason();
    const bool withinWindow = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                              reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason ||
                              reason == Qt::ShortcutFocusReason;
    if (withinWindow && isEnabled() && !IsComplete()) {
        QLineEdit::focusOutEvent(event);
        // The press that moved the focus must not go on to click what it landed on.
        if (reason == Qt::MouseFocusReason) {
            SwallowNextClick();
        }
        RefuseToLeave();
        return;
    }
    if (IsComplete()) {
        lastComplete_ = text();
    }
    QLineEdit::focusOutEvent(event);
}

void TMaskEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && text() != lastComplete_) {
        setText(lastComplete_);
        tip_->Hide();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TMaskEdit::SwallowNextClick() {
    if (!swallowing_) {
        swallowing_ = true;
        qApp->installEventFilter(this);
    }
}

bool TMaskEdit::eventFilter(QObject* watched, QEvent* event) {
    // Only what reaches the widgets; the window underneath keeps its own bookkeeping.
    if (!watched->isWidgetType()) {
        return false;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease) {
        return false;
    }
    if (watched == this || type == QEvent::MouseButtonRelease) {
        swallowing_ = false;
        qApp->removeEventFilter(this);
    }
    return watched != this;
}
