// Whole runs from a click on Start, on DV made by ffmpeg, with the dialogs answered by the
// test: the results, a cancel and a close in the middle of a run.

#include "tests/ui/dvmaker.h"
#include "tests/ui/window.h"
#include "ui/filedialogs.h"
#include "ui/maskedit.h"
#include "ui/startbutton.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// Copy is the state with neither mode box ticked, so ChooseMode clicks nothing for it.
enum class Mode { Copy, InPlace, Restore };
// The exit code set by RunInMainLoop's watchdog. It differs from 0, so a timeout fails the
// comparison in closeAttempt.
constexpr int TimedOut = 99;
constexpr int LoopTimeout = 60000; // ms

// The caption for a finished run. %1 is filled with MadeFrames, so the one-second clip must report
// 25 frames.
const QString Done = QStringLiteral("Завершено. Обработано %1 кадров");
// The caption that both a cancelled run and a run ended by a close leave in LabelFrameNum.
const QString Cancelled = QStringLiteral("Операция отменена");

// Sets a mode the way the user does, by clicking its check box.
void ChooseMode(TFormMain& form, Mode mode) {
    if (mode == Mode::InPlace) {
        QTest::mouseClick(form.CheckBoxInplace, Qt::LeftButton);
    } else if (mode == Mode::Restore) {
        QTest::mouseClick(form.CheckBoxRestore, Qt::LeftButton);
    }
}

// Runs `start` from inside the application's main loop, as the program does; the result is 0
// once the application has been asked to end, TimedOut otherwise.
int RunInMainLoop(std::function<void()> start) {
    // The zero-delay timer fires only once exec below has started the loop, so start runs inside
    // it.
    QTimer::singleShot(0, start);
    QTimer timeout;
    timeout.setSingleShot(true);
    // The watchdog ends the loop with TimedOut, so a run that never ends the application fails
    // instead of hanging.
    QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(TimedOut); });
    timeout.start(LoopTimeout);
    // exec blocks until exit is called and returns the code it was given.
    return QCoreApplication::exec();
}

} // namespace

// Registers Mode with the meta-type system so that addColumn<Mode> and QFETCH can carry it in data
// rows.
Q_DECLARE_METATYPE(Mode)

class RunTest : public QObject {
    Q_OBJECT

private slots:
    // An empty expectation column skips that comparison, so rows whose probe result is not checked
    // still test the caption, the dialog count and the file size.
    void wholeRun_data() {
        QTest::addColumn<QString>("container");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("timecode"); // empty: timecode left alone
        QTest::addColumn<QString>("aspect");   // the radio button to click
        QTest::addColumn<QString>("output");   // empty in place
        QTest::addColumn<QString>("probedTimecode");
        QTest::addColumn<QString>("probedAspect");
        QTest::newRow("raw copy") << "dv" << Mode::Copy << "10:00:00:00"
                                  << "RadioButtonARwide"
                                  << "clip_out.dv"
                                  << "10:00:00:00"
                                  << "16:9";
        // In place, no save dialog appears, and leaving the aspect untouched keeps the made
        // material's 4:3.
        QTest::newRow("raw in place") << "dv" << Mode::InPlace << "01:02:03:04"
                                      << "RadioButtonARnone"
                                      << ""
                                      << "01:02:03:04"
                                      << "4:3";
        // The restore row sets no timecode yet expects 00:00:00:00 in the output.
        QTest::newRow("raw restore") << "dv" << Mode::Restore << ""
                                     << "RadioButtonARwide"
                                     << "clip_out.dv"
                                     << "00:00:00:00"
                                     << "16:9";
        QTest::newRow("avi copy") << "avi" << Mode::Copy << ""
                                  << "RadioButtonARwide"
                                  << "clip_out.avi"
                                  << ""
                                  << "";
        QTest::newRow("avi in place") << "avi" << Mode::InPlace << "23:59:59:24"
                                      << "RadioButtonARnormal"
                                      << ""
                                      << ""
                                      << "";
        // A restore from AVI writes raw DV, so the output is named .dv and MediaInfo reads the
        // frame's own timecode and aspect ratio.
        QTest::newRow("avi restore") << "avi" << Mode::Restore << "00:59:59:24"
                                     << "RadioButtonARnone"
                                     << "clip_out.dv"
                                     << "00:59:59:24"
                                     << "4:3";
    }

    void wholeRun() {
        QFETCH(QString, container);
        QFETCH(Mode, mode);
        QFETCH(QString, timecode);
        QFETCH(QString, aspect);
        QFETCH(QString, output);
        QFETCH(QString, probedTimecode);
        QFETCH(QString, probedAspect);
        WindowFixture w;
        const QString input = w.file("clip." + container);
        // MakeDv picks raw DV or DV in AVI from the extension, so the rows differ in container
        // only.
        QVERIFY(MakeDv(input));
        // Measured before the run, because an in-place run rewrites this same file.
        const qint64 inputSize = QFileInfo(input).size();

        w.ChooseInput(input);
        ChooseMode(w.form, mode);
        if (!timecode.isEmpty()) {
            QTest::mouseClick(w.form.CheckBoxTCcorrect, Qt::LeftButton);
            w.form.MaskEditStartTC->setText(timecode);
        }
        QTest::mouseClick(w.form.findChild<QRadioButton*>(aspect), Qt::LeftButton);
        QString presetName, presetFolder;
        // The answer records what the run preset in the dialog, then returns the output path. In
        // in-place rows it must never be called, which the timesShown check confirms.
        w.form.SaveDialog1->setNextAnswer([&]() -> std::optional<QString> {
            presetName = w.form.SaveDialog1->FileName;
            presetFolder = w.form.SaveDialog1->InitialDir;
            return w.file(output);
        });

        // The click returns only once the run has finished, so every check below sees its final
        // state.
        QTest::mouseClick(w.form.ButtonStart, Qt::LeftButton);

        QCOMPARE(w.form.LabelFrameNum->text(), Done.arg(MadeFrames));
        // Copy and restore each ask for an output once; in place never asks.
        QCOMPARE(w.form.SaveDialog1->timesShown(), output.isEmpty() ? 0 : 1);
        if (!output.isEmpty()) {
            // The run presets the default name and the input's folder.
            QCOMPARE(presetName, output);
            QCOMPARE(presetFolder, w.dir.path() + "/");
        }
        QVERIFY(!w.form.ProgressBar1->isVisible());
        // The bar keeps its final value of 100 even though it is hidden after the run.
        QCOMPARE(w.form.ProgressBar1->value(), 100);
        QVERIFY(w.Idle());
        // After a restore run in-place mode stays out of reach.
        QCOMPARE(w.form.CheckBoxInplace->isEnabled(), mode != Mode::Restore);

        const QString result = output.isEmpty() ? input : w.file(output);
        // 25 frames of 144000 bytes is 3600000 bytes. Restore writes exactly that many, while copy
        // and in place keep the input's size, container included.
        const qint64 frames = MadeFrames * FrameBytes;
        QCOMPARE(QFileInfo(result).size(), mode == Mode::Restore ? frames : inputSize);
        // In AVI the container's own aspect ratio is what MediaInfo reports.
        const DvProbe probe = ProbeDv(result);
        if (!probedTimecode.isEmpty()) {
            QCOMPARE(probe.timecode, probedTimecode);
        }
        if (!probedAspect.isEmpty()) {
            QCOMPARE(probe.aspect, probedAspect);
        }
    }

    void cancelMidRun_data() {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("copy") << Mode::Copy;
        QTest::newRow("restore") << Mode::Restore;
    }

    void cancelMidRun() {
        QFETCH(Mode, mode);
        WindowFixture w;
        const QString input = w.file("clip.dv");
        QVERIFY(MakeDv(input));
        w.ChooseInput(input);
        ChooseMode(w.form, mode);
        const QString output = w.file("clip_out.dv");
        // Queued, so the Cancel click waits until the run lets the event loop turn; a direct call
        // would land before the run had begun.
        w.form.SaveDialog1->setNextAnswer([&] {
            // The user clicks Cancel as soon as the run gives the window its first turn.
            QMetaObject::invokeMethod(
                w.form.ButtonStart, [&] { QTest::mouseClick(w.form.ButtonStart, Qt::LeftButton); },
                Qt::QueuedConnection);
            return std::optional<QString>(output);
        });

        QTest::mouseClick(w.form.ButtonStart, Qt::LeftButton);

        // A cancelled run removes its partial output and returns the window to idle, whichever
        // mode it ran in.
        QCOMPARE(w.form.LabelFrameNum->text(), Cancelled);
        QVERIFY(!QFileInfo::exists(output));
        QVERIFY(w.Idle());
        QCOMPARE(w.form.CheckBoxInplace->isEnabled(), mode != Mode::Restore);
    }

    void closeAttempt_data() {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("cancelFirst");
        QTest::newRow("no run") << false << false;
        QTest::newRow("mid-run") << true << false;
        QTest::newRow("after a cancel") << true << true;
    }

    void closeAttempt() {
        QFETCH(bool, running);
        QFETCH(bool, cancelFirst);
        WindowFixture w;
        const QString input = w.file("clip.dv");
        QVERIFY(MakeDv(input));
        w.ChooseInput(input);
        const QString output = w.file("clip_out.dv");
        bool visibleAtClose = false;
        RunState stateAfterClose = rsIdle;
        // Reads visibility and state right after the refused close, to show what the refusal
        // recorded while the run was still going.
        auto attemptClose = [&] {
            QVERIFY(w.form.close() == false); // the window is never hidden by a close
            visibleAtClose = w.form.isVisible();
            stateAfterClose = w.form.State();
        };
        // The save answer queues the close so that it arrives during the run. In the
        // after-a-cancel row, Cancel is clicked first, so the close meets a run already asked to
        // cancel.
        w.form.SaveDialog1->setNextAnswer([&] {
            QMetaObject::invokeMethod(
                &w.form,
                [&] {
                    if (cancelFirst) {
                        QTest::mouseClick(w.form.ButtonStart, Qt::LeftButton);
                    }
                    attemptClose();
                },
                Qt::QueuedConnection);
            return std::optional<QString>(output);
        });

        // A close during a run ends the application through its main loop, so the run must start
        // inside a real loop, or there would be nothing for that request to end.
        const int result = RunInMainLoop([&] {
            if (running) {
                QTest::mouseClick(w.form.ButtonStart, Qt::LeftButton);
            } else {
                attemptClose();
            }
        });

        QCOMPARE(result, 0); // the application was asked to end
        QVERIFY(visibleAtClose);
        QVERIFY(w.form.isVisible());
        // For example, mid-run without Cancel the state becomes rsCloseRequested, after Cancel it
        // stays rsCancelRequested, and with no run a close leaves rsIdle.
        QCOMPARE(stateAfterClose,
                 running ? (cancelFirst ? rsCancelRequested : rsCloseRequested) : rsIdle);
        if (running) {
            // The run completed its step and cleaned up before the program ended.
            QCOMPARE(w.form.LabelFrameNum->text(), Cancelled);
            QVERIFY(!QFileInfo::exists(output));
            QCOMPARE(w.form.State(), rsIdle);
        }
    }
};

QObject* NewRunTest() {
    return new RunTest;
}

#include "run_test.moc"
