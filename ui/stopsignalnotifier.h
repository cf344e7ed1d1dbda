#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// Turns a request from outside that the program end (a kill, a shutdown, Ctrl+C, a closed
// terminal) into a close request for the window, delivered through the event loop: a run in
// progress stops after its step and cleans up, an idle window ends the program at once. The
// handlers are installed when it is made. On Windows the window has no console, so no such
// request can reach it.
class StopSignalNotifier : public QObject {
    Q_OBJECT

public:
    explicit StopSignalNotifier(QWidget& window);

private:
    void OnRequest();

    QWidget& window_;
    QSocketNotifier* notifier_ = nullptr;
};
