#include "ui/enterclick.h"

#include <QKeyEvent>
#include <QPushButton>

void EnterClick::Install(QPushButton* button) {
    button->installEventFilter(new EnterClick(button));
}

bool EnterClick::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Return on the main keys, Enter on the keypad; with Shift or Ctrl it is another command.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeypadModifier;
    if (!enter || others != Qt::NoModifier) {
        return false;
    }
    // A held key clicks once, as Space does.
    if (!key->isAutoRepeat()) {
        static_cast<QPushButton*>(watched)->click();
    }
    return true;
}
