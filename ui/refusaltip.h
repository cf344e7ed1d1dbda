#pragma once

#include <QObject>
#include <QString>

class QWidget;

// A tooltip at a control that says why the user's input was refused, shown at once. Qt hides a
// tooltip on every key or mouse press and release, and a refusal happens in the middle of one
// (the press of Tab, or of the mouse on another control), so the tip would vanish before the
// user could read it: it is shown again once that press is released.
class RefusalTip : public QObject {
    Q_OBJECT

public:
    explicit RefusalTip(QWidget* at);

    void Show(const QString& text);
    void Hide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowNow();
    void StopWaiting();

    QWidget* at_;
    QString text_;
    bool waiting_ = false;
};
