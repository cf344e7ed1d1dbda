#include "ui/refusaltip.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

RefusalTip::RefusalTip(QWidget* at) : QObject(at), at_(at) {}

void RefusalTip::Show(const QString& text) {
    text_ = text;
    ShowNow();
    if (!waiting_) {
        waiting_ = true;
        qApp->installEventFilter(this);
    }
}

void RefusalTip::Hide() {
    StopWaiting();
    QToolTip::hideText();
}

void RefusalTip::ShowNow() {
    if (at_->isVisible()) {
        // Just below the control, so the tip does not cover what the user is typing.
        QToolTip::showText(at_->mapToGlobal(QPoint(0, at_->height())), text_, at_);
    }
}

void RefusalTip::StopWaiting() {
    if (waiting_) {
        waiting_ = false;
        qApp->removeEventFilter(this);
    }
}

bool RefusalTip::eventFilter(QObject* /*watched*/, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool released =
        type == QEvent::MouseButtonRelease ||
        (type == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat());
    if (released) {
        StopWaiting();
        // After the release has been handled, and with it the hiding of the tip.
        QTimer::singleShot(0, this, &RefusalTip::ShowNow);
    }
    return false;
}
