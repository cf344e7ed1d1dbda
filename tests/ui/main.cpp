/*
 * Runs four test objects in turn under one QApplication, each with the same command line; the exit
 * status is the sum of their failure counts.
 */
#include <QApplication>
#include <QTest>

#include <memory>

QObject* NewLayoutTest();
QObject* NewControlsTest();
QObject* NewRunTest();
QObject* NewTranslationsTest();

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Reeltune"));
    int failed = 0;
    for (auto make : {NewLayoutTest, NewControlsTest, NewRunTest, NewTranslationsTest}) {
        std::unique_ptr<QObject> test(make());
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed;
}
