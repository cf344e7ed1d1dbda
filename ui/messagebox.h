#pragma once

#include <QMessageBox>
#include <QString>

#include <deque>

class QWidget;

// The two standard message dialogs a run shows. A test presets the next answers; the program
// shows the real dialogs.
class MessageBox {
public:
    // A warning with OK and Cancel: true for OK.
    static bool warningOkCancel(QWidget* parent, const QString& text);
    // An error with OK.
    static void error(QWidget* parent, const QString& text);

    // The next dialogs are answered with these buttons, in order, instead of being shown.
    static void setNextAnswer(QMessageBox::StandardButton button);
    static void clearNextAnswers();
    // The text of the last dialog shown or answered.
    static QString lastText();

private:
    static QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons);

    static std::deque<QMessageBox::StandardButton> nextAnswers_;
    static QString lastText_;
};
