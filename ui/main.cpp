#include "ui/MainUnit.h"
#include "ui/programicon.h"
#include "ui/stopsignalnotifier.h"
#include "ui/translations.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The name on the task bar. No display name: the platform would append it to the title.
    QCoreApplication::setApplicationName(QStringLiteral("Reeltune"));
    // Docks and task bars match the window with its menu entry, and show the entry's icon.
    QGuiApplication::setDesktopFileName(QLatin1String(ProgramId));
    if (const QIcon icon = ProgramIcon(); !icon.isNull()) {
        QApplication::setWindowIcon(icon);
    }
    InstallQtRussian();
    TFormMain FormMain;
    const StopSignalNotifier stopSignals(FormMain);
    FormMain.ShowAtHome();
    return app.exec();
}
