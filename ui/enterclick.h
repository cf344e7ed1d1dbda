#pragma once

#include <QObject>

class QPushButton;

// Enter clicks the focused button, as Space does. Qt does that only for buttons in a dialog;
// people coming from Windows press Enter on a focused button in any window.
class EnterClick : public QObject {
    Q_OBJECT

public:
    // The button's own: it ends with the button.
    static void Install(QPushButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EnterClick(QObject* parent) : QObject(parent) {}
};
