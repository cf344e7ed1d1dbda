#pragma once

#include <QLineEdit>
#include <QString>

class RefusalTip;

// The start timecode field: eight digits in the fixed form HH:MM:SS:FF, "_" for an empty
// place. It keeps the focus while a place is empty, so a run always reads a whole timecode;
// Esc abandons the edit and brings back the last whole timecode.
class TMaskEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TMaskEdit(QWidget* parent);

    // Whether every place holds a digit.
    bool IsComplete() const { return hasAcceptableInput(); }
    // Tells the user why the field cannot be left, and keeps the focus in it.
    void RefuseToLeave();

    static const QString IncompleteMessage;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SwallowNextClick();

    RefusalTip* tip_;
    QString lastComplete_;
    bool swallowing_ = false;
};
