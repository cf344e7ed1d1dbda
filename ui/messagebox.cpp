/*
 * Both dialogs go through one path that first records the text and then either takes the oldest
 * preset answer or shows a modal QMessageBox. The preset queue and the last text are static, so
 * they are shared by every caller. Each call uses at most one preset answer.
 */
#include "ui/messagebox.h"

#include <QCoreApplication>

std::deque<QMessageBox::StandardButton> MessageBox::nextAnswers_;
QString MessageBox::lastText_;

bool MessageBox::warningOkCancel(QWidget* parent, const QString& text) {
    return show(parent, QMessageBox::Warning, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

void MessageBox::error(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::Critical, text, QMessageBox::Ok);
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton button) {
    nextAnswers_.push_back(button);
}

void MessageBox::clearNextAnswers() {
    nextAnswers_.clear();
}

QString MessageBox::lastText() {
    return lastText_;
}

QMessageBox::StandardButton MessageBox::show(QWidget* parent, QMessageBox::Icon icon,
                                             const QString& text,
                                             QMessageBox::StandardButtons buttons) {
    // The text is recorded even when a preset answers, so a test can check what would have been
    // shown.
    lastText_ = text;
    if (!nextAnswers_.empty()) {
        const QMessageBox::StandardButton answer = nextAnswers_.front();
        nextAnswers_.pop_front();
        return answer;
    }
    // The platform's own title for the kind of message: the application's name.
    QMessageBox box(icon, QCoreApplication::applicationName(), text, buttons, parent);
    // OK is the default button, so Enter confirms.
    box.setDefaultButton(QMessageBox::Ok);
    // exec returns the standard button pressed; warningOkCancel counts anything other than Ok as
    // false.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
