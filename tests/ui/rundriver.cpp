// The program's window as `main` makes it, with the stop signals turned into close requests,
// and a copy started as soon as the main loop runs, as a click on Start with the save dialog
// answered would:
//
//   reeltune_run_driver input output
//
// Every step of the run waits a few milliseconds more in the window's event processing, as
// behind a slow disk, so that a test outside has time to stop it in the middle. The exit code
// is the main loop's.

#include "ui/MainUnit.h"
#include "ui/filedialogs.h"
#include "ui/startbutton.h"
#include "ui/stopsignalnotifier.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <chrono>
#include <thread>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        return 2;
    }
    QApplication app(argc, argv);
    TFormMain form;
    const StopSignalNotifier stopSignals(form);
    form.ShowAtHome();
    form.EditFileName->setText(QString::fromLocal8Bit(argv[1]));
    form.SaveDialog1->setNextAnswer(std::optional<QString>(QString::fromLocal8Bit(argv[2])));

    QTimer slowDisk;
    QObject::connect(&slowDisk, &QTimer::timeout,
                     [] { std::this_thread::sleep_for(std::chrono::milliseconds(3)); });
    slowDisk.start(0);
    QTimer::singleShot(0, &form, [&form] { form.ButtonStart->click(); });
    return QApplication::exec();
}
