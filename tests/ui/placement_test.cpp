// The window on a laptop's 1366 × 768 screen, where its designed place would put the label and
// the progress bar below the screen's edge: it opens moved up as far as it takes, and no
// further. (The other window tests run on a screen the designed place fits.)

#include "ui/MainUnit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTest>

class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void movedUpOntoASmallScreen() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(screen, QRect(0, 0, 1366, 768));
        TFormMain form;
        form.ShowAtHome();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The left edge stays; the bottom edge meets the screen's.
        QTRY_COMPARE(form.frameGeometry(), QRect(375, 768 - 284, 451, 284));
        for (const QWidget* bottom : {static_cast<QWidget*>(form.LabelFrameNum),
                                      static_cast<QWidget*>(form.ProgressBar1)}) {
            const QRect shown(bottom->mapToGlobal(QPoint(0, 0)), bottom->size());
            QVERIFY2(screen.contains(shown), qPrintable(bottom->objectName()));
        }
    }
};

QTEST_MAIN(PlacementTest)

#include "placement_test.moc"
