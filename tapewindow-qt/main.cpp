/*
 * Starts the Qt application with the main window in the system locale's language and queues any
 * command-line paths for examination.
 */
#include "tapewindow-qt/tapemainwindow.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TapeMainWindow window(tapewindow::LanguageOfLocale(QLocale::system().name().toStdString()));
    window.show();
    window.addPaths(app.arguments().mid(1));
    return app.exec();
}
