// The window's own handlers: restore and in-place mode kept apart, dropped files, and the
// start timecode that cannot be left incomplete.

#include "tests/ui/window.h"
#include "ui/filedialogs.h"
#include "ui/maskedit.h"
#include "ui/startbutton.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolTip>
#include <QUrl>

namespace {

// Drops local files on the window as the desktop would.
void Drop(TFormMain& form, const QStringList& names) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& name : names) {
        urls << QUrl::fromLocalFile(name);
    }
    data.setUrls(urls);
    const QPointF where(200, 230);
    QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.viewport(), &drop);
}

// The text of the tooltip on screen now; empty when none is shown.
QString TipOnScreen() {
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        const auto* tip = qobject_cast<const QLabel*>(widget);
        if (tip && tip->objectName() == "qtooltip_label" && tip->isVisible()) {
            return tip->text();
        }
    }
    return {};
}

} // namespace

class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    void restoreAndInplaceExclusion() {
        WindowFixture w;
        QCheckBox* inplace = w.form.CheckBoxInplace;
        QCheckBox* restore = w.form.CheckBoxRestore;

        QTest::mouseClick(inplace, Qt::LeftButton);
        QVERIFY(inplace->isChecked());
        QVERIFY(restore->isEnabled() && !restore->isChecked()); // in place leaves restore alone

        QTest::mouseClick(restore, Qt::LeftButton);
        QVERIFY(restore->isChecked());
        QVERIFY(!inplace->isChecked());
        QVERIFY(!inplace->isEnabled());

        QTest::mouseClick(restore, Qt::LeftButton);
        QVERIFY(!restore->isChecked());
        QVERIFY(inplace->isEnabled());
        QVERIFY(!inplace->isChecked());
    }

    void dropTakesTheLastFile() {
        WindowFixture w;
        const QString chosen = w.file("chosen.dv");
        w.ChooseInput(chosen);
        // Long names are taken whole; nothing is checked about them.
        const QString third = w.file(QString(300, 'c') + ".avi");
        Drop(w.form, {w.file("first.dv"), w.file("second folder"), third});
        QCOMPARE(w.form.EditFileName->text(), third);
        QCOMPARE(w.form.OpenDialog1->FileName, chosen); // the dialog keeps its own choice
    }

    void dropDuringRunChangesNothing_data() {
        QTest::addColumn<int>("state");
        QTest::newRow("running") << int(rsRunning);
        QTest::newRow("cancel requested") << int(rsCancelRequested);
        QTest::newRow("close requested") << int(rsCloseRequested);
    }

    void dropDuringRunChangesNothing() {
        QFETCH(int, state);
        WindowFixture w;
        w.ChooseInput(w.file("input.dv"));
        w.form.SetState(RunState(state));
        Drop(w.form, {w.file("other.dv")});
        QCOMPARE(w.form.EditFileName->text(), w.file("input.dv"));
        w.form.SetState(rsIdle);
    }

    void enterAndSpaceClickTheFocusedButton_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void enterAndSpaceClickTheFocusedButton() {
        QFETCH(int, key);
        WindowFixture w;
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        const QString input = w.file("input.dv");
        QFile(input).open(QIODevice::WriteOnly);
        w.form.OpenDialog1->setNextAnswer(std::optional<QString>(input));
        w.form.ButtonOpenFile->setFocus();
        QTest::keyClick(w.form.ButtonOpenFile, Qt::Key(key));
        QCOMPARE(w.form.EditFileName->text(), input);

        // Start, with a cancelled save dialog: a run was begun and handed the window back.
        int saveAsked = 0;
        w.form.SaveDialog1->setNextAnswer([&] {
            ++saveAsked;
            return std::optional<QString>();
        });
        w.form.ButtonStart->setFocus();
        QTest::keyClick(w.form.ButtonStart, Qt::Key(key));
        QCOMPARE(saveAsked, 1);
        QVERIFY(w.Idle());
    }

    void incompleteTimecodeKeepsFocus() {
        WindowFixture w;
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        TMaskEdit* tc = w.form.MaskEditStartTC;
        w.ChooseInput(w.file("input.dv"));
        QFile(w.file("input.dv")).open(QIODevice::WriteOnly);
        int saveAsked = 0;
        w.form.SaveDialog1->setNextAnswer([&] {
            ++saveAsked;
            return std::optional<QString>();
        });

        tc->setFocus();
        tc->setText("12:34");
        QCOMPARE(tc->displayText(), QString("12:34:__:__"));
        QVERIFY(!tc->IsComplete());

        // Neither Tab nor a click elsewhere moves the focus, and the click starts no run.
        QTest::keyClick(tc, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tc);
        QTRY_COMPARE(TipOnScreen(), TMaskEdit::IncompleteMessage);
        QTest::mouseClick(w.form.ButtonStart, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), tc);
        QTRY_COMPARE(TipOnScreen(), TMaskEdit::IncompleteMessage);
        QTest::mouseClick(w.form.CheckBoxRestore, Qt::LeftButton);
        QVERIFY(!w.form.CheckBoxRestore->isChecked());
        QTRY_COMPARE(TipOnScreen(), TMaskEdit::IncompleteMessage);
        // However Start is reached, no run starts.
        w.form.ButtonStartClick();
        QCOMPARE(saveAsked, 0);
        QCOMPARE(w.form.LabelFrameNum->text(), QString("LabelFrameNum"));
        QCOMPARE(w.form.ButtonStart->text(), QString("нАчать"));

        // Esc abandons the edit; then the field lets go.
        QTest::keyClick(tc, Qt::Key_Escape);
        QCOMPARE(tc->text(), QString("00:00:00:00"));
        QTest::keyClick(tc, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.form.CheckBoxTCcorrect);

        // A whole timecode, typed place by place, lets go as well.
        tc->setFocus();
        tc->setCursorPosition(0);
        QTest::keyClicks(tc, "10203040");
        QCOMPARE(tc->text(), QString("10:20:30:40"));
        QTest::keyClick(tc, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.form.CheckBoxTCcorrect);
    }
};

QObject* NewControlsTest() {
    return new ControlsTest;
}

#include "controls_test.moc"
