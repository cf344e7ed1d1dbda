/*
 * Drives the Qt tape window as a user would and checks that what it shows or writes matches what
 * the command-line program, started as a child process through REELTUNE_CLI, prints or writes for
 * the same file. initTestCase builds the shared inputs once in one temporary folder: a two-take
 * tape, a second pass of it damaged in other frames, a file of noise and a 525/60 file. The later
 * slots read these by name. The helpers find buttons by their English labels, wait on the window's
 * examine states and finish signals, and compare folders byte for byte.
 */
#include "tapewindow-qt/fixdialog.h"
#include "tapewindow-qt/mergedialog.h"
#include "tapewindow-qt/splitdialog.h"
#include "tapewindow-qt/tapemainwindow.h"
#include "tapewindow-qt/thumbnailimage.h"
#include "tapewindow-qt/timelinewidget.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/tempdir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

using tapewindow::Column;
using tapewindow::FileStatus;

namespace {

// Frames per take. The tape holds two takes, so it has 2 * 30 = 60 frames, and the second take
// starts at frame 30.
constexpr int TakeFrames = 30;

// What the command line says of a file: info's JSON, or split --dry-run's.
QJsonObject CliFile(const QStringList& arguments) {
    // Waits up to 60 s. The run's standard output is parsed as one JSON document, and the first
    // object of its "files" array is returned, whatever the exit code.
    QProcess cli;
    cli.start(QStringLiteral(REELTUNE_CLI), arguments);
    cli.waitForFinished(60000);
    return QJsonDocument::fromJson(cli.readAllStandardOutput())
        .object()[QStringLiteral("files")]
        .toArray()[0]
        .toObject();
}

// Drops the files on the window as a file manager does.
void Drop(QWidget& window, const QStringList& paths) {
    // The enter event must be accepted, as a real drag goes no further otherwise. Both events use
    // the window's centre and the same mime data holding the paths as local-file URLs.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data.setUrls(urls);
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
}

// Waits until no row is waiting or examining.
bool AllExamined(TapeMainWindow& window) {
    // qWaitFor keeps running the event loop while it checks again, so the background examining can
    // post its updates. It gives up after 60 s. An empty list counts as examined at once.
    return QTest::qWaitFor(
        [&] {
            for (std::size_t i = 0; i < window.files().Size(); ++i) {
                const FileStatus s = window.files()[i].status;
                if (s == FileStatus::Waiting || s == FileStatus::Examining) {
                    return false;
                }
            }
            return true;
        },
        60000);
}

// The exit code of the command line run with the arguments.
int RunCli(const QStringList& arguments) {
    // Waits up to 120 s. A run that does not exit normally reports -1, so a crash can never pass
    // as exit code 0.
    QProcess cli;
    cli.start(QStringLiteral(REELTUNE_CLI), arguments);
    cli.waitForFinished(120000);
    return cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
}

// Every file in the folder by its name, with its bytes.
std::map<std::string, std::vector<std::uint8_t>> FolderFiles(const std::string& folder) {
    // Keys are bare file names, so two folders compare equal when they hold the same names with
    // the same bytes, wherever they lie.
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = testdv::ReadFile(entry.path().string());
    }
    return files;
}

// Searches every descendant push button for this exact text, so labels with "…" must use that
// single character. Returns null when no button matches.
QPushButton* ButtonOf(QWidget* parent, const char* label) {
    for (auto* b : parent->findChildren<QPushButton*>()) {
        if (b->text() == QString::fromUtf8(label)) {
            return b;
        }
    }
    return nullptr;
}

// Clicks the button once its work lets it be clicked.
void ClickWhenEnabled(QWidget* parent, const char* label) {
    // On failure, QVERIFY2 and QTRY_VERIFY_WITH_TIMEOUT return from this helper, so a missing
    // button, or one still disabled after 60 s, is never clicked.
    QPushButton* button = ButtonOf(parent, label);
    QVERIFY2(button != nullptr, label);
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 60000);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks the dialog's Stop as soon as its bar first moves, as the bar's change arrives, so that
// the work is stopped in the middle even where the machine would finish it between two looks
// at the bar. Called right after the click that starts the work.
void StopAtFirstProgress(QWidget* dialog) {
    auto* progress = dialog->findChild<QProgressBar*>();
    QVERIFY(progress != nullptr);
    // The flag is shared by every copy of the lambda, so Stop is clicked at most once. Requiring
    // value > 0 skips a reset to 0. Because the dialog is the context object, the connection ends
    // when the dialog is destroyed.
    auto clicked = std::make_shared<bool>(false);
    QObject::connect(progress, &QProgressBar::valueChanged, dialog, [dialog, clicked](int value) {
        QPushButton* stop = ButtonOf(dialog, "Stop");
        if (value > 0 && !*clicked && stop != nullptr && stop->isEnabled()) {
            *clicked = true;
            QTest::mouseClick(stop, Qt::LeftButton);
        }
    });
}

// The split dialog of the selected file, as "Split into takes…" opens it.
SplitDialog* OpenSplitDialog(TapeMainWindow& window) {
    // Returns null when the button is missing or disabled. Otherwise it returns the window's first
    // SplitDialog child after the click.
    QPushButton* split = ButtonOf(&window, "Split into takes…");
    if (split == nullptr || !split->isEnabled()) {
        return nullptr;
    }
    QTest::mouseClick(split, Qt::LeftButton);
    return window.findChild<SplitDialog*>();
}

QString Cell(TapeMainWindow& window, int row, Column column) {
    auto* table = window.findChild<QTableWidget*>();
    // Reads the table that findChild finds first, which is the files list in these tests. The cell
    // must hold an item.
    return table->item(row, static_cast<int>(column))->text();
}

} // namespace

// The private slots run in declaration order and share one TempDir. Later slots rely on the files
// initTestCase wrote, and on the folders that earlier slots created there.
class TapeWindowTest : public QObject {
    Q_OBJECT
    TempDir dir;
    QString Path(const char* name) { return QString::fromStdString(dir.file(name)); }

private slots:
    void initTestCase() {
        // Two takes, the second's timecode counting from a new value, a damaged block in
        // each head; a file that is not DV; a 525/60 one.
        std::vector<std::uint8_t> tape;
        // Each take is encoded to the same scratch file and appended. The second take's timecode
        // starts at 05:00:00:00, below the first's 10:00:00:00, so the boundary between takes is a
        // timecode jump.
        for (const char* options : {"-timecode 10:00:00:00", "-timecode 05:00:00:00"}) {
            QVERIFY(testdv::EncodeDv(dir.file("take.dv"), TakeFrames, testdv::DvSystem::Pal625,
                                     options));
            const auto bytes = testdv::ReadFile(dir.file("take.dv"));
            tape.insert(tape.end(), bytes.begin(), bytes.end());
        }
        // A second pass of it, damaged where the first is whole, and in one frame as it is.
        std::vector<std::uint8_t> second = tape;
        // second is copied before tape is marked. That makes frames 20 and 45 damaged in the
        // second pass and frames 7 and 45 in the first. Frame 45 is damaged in both, which the
        // merge test later expects as its one frame still damaged.
        for (int frame : {20, 45}) {
            second[frame * testdv::Frame + testdv::BlockOffset(frame % 2, 7) + 3] |= 0x70;
        }
        testdv::WriteFile(dir.file("second.dv"), second);
        for (int frame : {7, 45}) {
            tape[frame * testdv::Frame + testdv::BlockOffset(frame % 2, 7) + 3] |= 0x70;
        }
        testdv::WriteFile(dir.file("tape.dv"), tape);
        // 500000 fixed bytes that are not DV, so this file's row ends as "failed: not DV".
        std::vector<std::uint8_t> noise(500000);
        for (std::size_t i = 0; i < noise.size(); ++i) {
            noise[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
        }
        testdv::WriteFile(dir.file("noise.dv"), noise);
        QVERIFY(testdv::EncodeDv(dir.file("ntsc.dv"), 3, testdv::DvSystem::Ntsc525));
        // The scratch take is no longer needed once both takes are appended.
        std::filesystem::remove(dir.file("take.dv"));
    }

    void droppedFilesAreExaminedWithInfosCounts() {
        TapeMainWindow window(tapewindow::Language::English);
        window.show();
        QVERIFY(window.windowTitle().startsWith(QStringLiteral("Reeltune")));
        // Rows keep the order of the drop: 0 is tape.dv, 1 is noise.dv and 2 is ntsc.dv, as the
        // status checks below expect.
        Drop(window, {Path("tape.dv"), Path("noise.dv"), Path("ntsc.dv")});
        QVERIFY(AllExamined(window));

        // The command line's own counts for the same file serve as the expected values. Only the
        // frame count is also pinned to a number, 60.
        const QJsonObject info =
            CliFile({QStringLiteral("info"), QStringLiteral("--json"), Path("tape.dv")});
        const QJsonObject split = CliFile({QStringLiteral("split"), QStringLiteral("--dry-run"),
                                           QStringLiteral("--json"), Path("tape.dv")});
        QCOMPARE(Cell(window, 0, Column::Name), QStringLiteral("tape.dv"));
        QCOMPARE(Cell(window, 0, Column::Frames), QString::number(info["frames"].toInt()));
        QCOMPARE(Cell(window, 0, Column::Frames), QString::number(2 * TakeFrames));
        // The damaged cell may carry more text after a space, so only its first word, the count,
        // is compared.
        QCOMPARE(Cell(window, 0, Column::Damaged).section(' ', 0, 0),
                 QString::number(info["damage"].toObject()["damaged_frames"].toInt()));
        QCOMPARE(Cell(window, 0, Column::Takes), QString::number(split["parts"].toArray().size()));
        QCOMPARE(Cell(window, 0, Column::TimecodeBreaks),
                 QString::number(info["timecode_break_count"].toInt()));
        QCOMPARE(Cell(window, 0, Column::Status), QStringLiteral("done"));
        QCOMPARE(Cell(window, 1, Column::Status), QStringLiteral("failed: not DV"));
        QCOMPARE(Cell(window, 2, Column::Status), QStringLiteral("failed: 525/60 is not handled"));

        // The selected file's timeline has every frame, its takes the table below.
        auto* table = window.findChild<QTableWidget*>();
        table->selectRow(0);
        QCOMPARE(window.files()[0].timeline.Frames(), std::int64_t{2 * TakeFrames});
        // Frames 45 and 7 are the ones marked in initTestCase, and the timeline records each with
        // videoOdd 1.
        QCOMPARE(window.files()[0].timeline.At(45).videoOdd, std::uint16_t{1});
        QCOMPARE(window.files()[0].timeline.At(7).videoOdd, std::uint16_t{1});
        // Selecting the row adds a second table for its takes. Row 1 is the second take, and its
        // column 1 must read 30, its first frame.
        const auto tables = window.findChildren<QTableWidget*>();
        QCOMPARE(tables.size(), 2);
        QCOMPARE(tables[1]->rowCount(), 2);
        QCOMPARE(tables[1]->item(1, 1)->text(), QString::number(TakeFrames));

        // The takes show their first frame's picture; pointing at a frame shows its own,
        // read from the file, with its timecode.
        const std::vector<std::uint8_t> bytes = testdv::ReadFile(dir.file("tape.dv"));
        // The expected picture comes from the file's own bytes through the same thumbnail code.
        // Both sides are converted to RGB32, so a difference in pixel format alone cannot fail the
        // comparison.
        const auto pictureOf = [&](std::int64_t frame) {
            dv::Thumbnail thumbnail;
            dv::MakeThumbnail(bytes.data() + frame * testdv::Frame, thumbnail);
            return ThumbnailImage(thumbnail).convertToFormat(QImage::Format_RGB32);
        };
        const auto shown = [](const QPixmap& pixmap) {
            return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
        };
        QCOMPARE(shown(tables[1]->item(1, 0)->data(Qt::DecorationRole).value<QPixmap>()),
                 pictureOf(TakeFrames));
        // Neighbouring frames must differ, or the picture comparisons could pass with the wrong
        // frame.
        QVERIFY(pictureOf(TakeFrames) != pictureOf(TakeFrames + 1)); // a picture apart
        auto* timeline = window.findChild<TimelineWidget*>();
        // Steps right one pixel at a time until the view maps x to frame 45, so frame 45 must have
        // some x.
        int x = 0;
        while (timeline->view().FrameAt(x) != 45) {
            ++x;
        }
        // A tooltip event at that point fills the frameFacts label. Frame 45 is the 16th frame of
        // the second take, so its timecode is 05:00:00:15.
        QHelpEvent pointed(QEvent::ToolTip, QPoint(x, 10), timeline->mapToGlobal(QPoint(x, 10)));
        QApplication::sendEvent(timeline, &pointed);
        const QString tip = timeline->findChild<QLabel*>(QStringLiteral("frameFacts"))->text();
        QVERIFY2(tip.startsWith(QStringLiteral("Frame 45\nTimecode 05:00:00:15\n")),
                 qPrintable(tip));
        QCOMPARE(shown(timeline->findChild<QLabel*>(QStringLiteral("frameThumbnail"))->pixmap()),
                 pictureOf(45));

        // "Split into takes…" writes the parts the command line writes, byte for byte.
        // "Split into takes…" shows the parts its choices make, then writes them as the
        // command line writes them with the same options, byte for byte.
        std::filesystem::create_directory(dir.file("window-takes"));
        std::filesystem::create_directory(dir.file("cli-takes"));
        // The folder chooser is replaced, so "Choose…" below gets window-takes with no file
        // dialog.
        window.setSplitFolder([&] { return Path("window-takes"); });
        SplitDialog* dialog = OpenSplitDialog(window);
        QVERIFY(dialog != nullptr);
        auto* parts = dialog->findChild<QTableWidget*>();
        // The dialog shows its preview unasked on opening: two parts, one per take.
        QTRY_COMPARE_WITH_TIMEOUT(parts->rowCount(), 2, 60000); // shown by itself
        const auto rules = dialog->findChildren<QCheckBox*>();
        // The five rule boxes are addressed by position. With 1 and 2 unchecked, the preview shows
        // a single part.
        QCOMPARE(rules.size(), 5);
        // No cut at the recording's jump nor where the timecode counts from a new value.
        rules[1]->setChecked(false);
        rules[2]->setChecked(false);
        ClickWhenEnabled(dialog, "Show the parts");
        QTRY_COMPARE_WITH_TIMEOUT(parts->rowCount(), 1, 60000);
        // With 1 and 2 back on and 4 off, the choices are set to match cliOptions below: the --at
        // list, the shortest part of 5 frames and the same name pattern.
        rules[1]->setChecked(true);
        rules[2]->setChecked(true);
        rules[4]->setChecked(false);
        dialog->findChild<QSpinBox*>(QStringLiteral("shortest"))->setValue(5);
        dialog->findChild<QLineEdit*>(QStringLiteral("names"))
            ->setText(QStringLiteral("{name}-take{n}-{tc}.dv"));
        ClickWhenEnabled(dialog, "Choose…"); // the folder, then the parts again
        QTRY_COMPARE_WITH_TIMEOUT(parts->rowCount(), 2, 60000);
        auto* bar = dialog->findChild<QProgressBar*>();
        // The preview alone must leave the bar at 0. After Split it must reach 100.
        QCOMPARE(bar->value(), 0); // the preview wrote nothing
        const QStringList cliOptions = {
            QStringLiteral("--at"),         QStringLiteral("rec-start,recording,timecode,aspect"),
            QStringLiteral("--min-frames"), QStringLiteral("5"),
            QStringLiteral("--name"),       QStringLiteral("{name}-take{n}-{tc}.dv")};
        // The dry run plans into window-takes as well, so each planned output must equal that
        // folder plus the name in the dialog's column 1, and each frame count must equal its
        // column 3.
        const QJsonArray planned =
            CliFile(QStringList{QStringLiteral("split"), QStringLiteral("--dry-run"),
                                QStringLiteral("--json"), QStringLiteral("--output-dir"),
                                Path("window-takes")} +
                    cliOptions + QStringList{Path("tape.dv")})[QStringLiteral("parts")]
                .toArray();
        QCOMPARE(planned.size(), 2);
        for (int r = 0; r < 2; ++r) {
            const QJsonObject part = planned[r].toObject();
            QCOMPARE(Path("window-takes") + QStringLiteral("/") + parts->item(r, 1)->text(),
                     part[QStringLiteral("output")].toString());
            QCOMPARE(parts->item(r, 3)->text(),
                     QString::number(part[QStringLiteral("frames")].toInt()));
        }
        // The spy exists before the click, so the finish signal cannot be missed. An empty first
        // argument means no error.
        QSignalSpy splitted(&window, &TapeMainWindow::splitFinished);
        ClickWhenEnabled(dialog, "Split");
        QVERIFY(splitted.wait(60000));
        QCOMPARE(splitted[0][0].toString(), QString());
        QCOMPARE(bar->value(), 100);
        // The command line writes the same split into its own folder. Both folders must then hold
        // the same two files, name for name and byte for byte.
        QCOMPARE(RunCli(QStringList{QStringLiteral("split"), QStringLiteral("-q"),
                                    QStringLiteral("--output-dir"), Path("cli-takes")} +
                        cliOptions + QStringList{Path("tape.dv")}),
                 0);
        QCOMPARE(FolderFiles(dir.file("window-takes")), FolderFiles(dir.file("cli-takes")));
        QCOMPARE(FolderFiles(dir.file("cli-takes")).size(), std::size_t{2});
        ClickWhenEnabled(dialog, "Close");
        // Waits until the closed dialog is gone, so no later findChild can return it.
        QTRY_VERIFY(window.findChild<SplitDialog*>() == nullptr);

        // "Save report…" writes what the command line writes, byte for byte: the page of
        // info --report, info --json's document (but for its time), info --frames' CSV.
        auto* save = ButtonOf(&window, "Save report…");
        QVERIFY(save != nullptr && save->isEnabled());
        // The answer is the name the save dialog would return, and its ending decides what is
        // written. No ending gives window.html, and the upper-case .JSON still gives the JSON
        // document.
        struct Report {
            const char* answer; // to the dialog
            const char* written;
            QStringList cli; // its stdout is the report, or it writes cli.html
        };
        const Report reports[] = {
            {"window", "window.html", {"info", "--report", Path("cli.html"), Path("tape.dv")}},
            {"window.JSON", "window.JSON", {"info", "--json", Path("tape.dv")}},
            {"window.csv", "window.csv", {"info", "--frames", Path("tape.dv")}},
        };
        // Sets every "seconds" value to 0, as the run time differs between the two runs. Every
        // other byte must match.
        const auto timeless = [](const QByteArray& json) {
            return QString::fromUtf8(json).replace(
                QRegularExpression(QStringLiteral("\"seconds\": [0-9.e-]+")), "\"seconds\": 0");
        };
        for (const Report& report : reports) {
            window.setReportName([&] { return Path(report.answer); });
            QSignalSpy reported(&window, &TapeMainWindow::reportFinished);
            QTest::mouseClick(save, Qt::LeftButton);
            QVERIFY(reported.wait(60000));
            QCOMPARE(reported[0][0].toString(), QString());
            QProcess cli;
            cli.start(QStringLiteral(REELTUNE_CLI), report.cli);
            QVERIFY(cli.waitForFinished(60000));
            QCOMPARE(cli.exitCode(), 0);
            QFile written(Path(report.written));
            QVERIFY(written.open(QIODevice::ReadOnly));
            QByteArray expected = cli.readAllStandardOutput();
            // For --report the page goes to cli.html rather than to stdout, so that file holds the
            // expected bytes.
            if (report.cli[1] == QStringLiteral("--report")) {
                QFile page(Path("cli.html"));
                QVERIFY(page.open(QIODevice::ReadOnly));
                expected = page.readAll();
            }
            // Makes sure the comparison is not between two empty or cut-short outputs.
            QVERIFY(expected.size() > 1000);
            QCOMPARE(timeless(written.readAll()), timeless(expected));
        }
        // No .part file of the JSON report may be left beside it.
        QVERIFY(!std::filesystem::exists(dir.file("window.JSON.part")));

        // Delete takes a row off the list, never the file off the disk.
        table->selectRow(1);
        // Row 1, noise.dv, is removed, so ntsc.dv moves up to row 1 and two rows remain.
        QTest::keyClick(&window, Qt::Key_Delete);
        QCOMPARE(window.files().Size(), std::size_t{2});
        QCOMPARE(Cell(window, 1, Column::Name), QStringLiteral("ntsc.dv"));
        QVERIFY(std::filesystem::exists(dir.file("noise.dv")));
    }

    // "Merge as passes of one tape…" shows the plan the command line finds, then writes the
    // file it writes, byte for byte, and the merged file joins the list.
    void mergeShowsThePlanThenWritesWhatTheCommandLineWrites() {
        TapeMainWindow window(tapewindow::Language::English);
        window.show();
        // tape.dv and second.dv are two passes of one recording, damaged in different frames.
        window.addPaths({Path("tape.dv"), Path("second.dv")});
        QVERIFY(AllExamined(window));
        auto* merge = ButtonOf(&window, "Merge as passes of one tape…");
        // Merge stays disabled while one file is selected, and is enabled once both are.
        QVERIFY(merge != nullptr && !merge->isEnabled()); // one file selected
        window.findChild<QTableWidget*>()->selectAll();
        QVERIFY(merge->isEnabled());
        QStringList offered;
        // The name callback records the name the window suggests, checked later as tape_merged.dv,
        // and answers with window-merged.dv.
        window.setMergeName([&](const QString& name) {
            offered << name;
            return Path("window-merged.dv");
        });
        QTest::mouseClick(merge, Qt::LeftButton);
        auto* dialog = window.findChild<MergeDialog*>();
        QVERIFY(dialog != nullptr);
        auto* facts = dialog->findChild<QTableWidget*>(QStringLiteral("facts"));
        // Waits up to 60 s for the plan's facts. Showing the plan must neither write the output
        // nor move the bar.
        QTRY_VERIFY_WITH_TIMEOUT(facts->rowCount() > 0, 60000);
        QVERIFY(!std::filesystem::exists(dir.file("window-merged.dv")));
        QCOMPARE(dialog->findChild<QProgressBar*>()->value(), 0); // nor did the plan

        // The command line merges the same two passes into cli-merged.dv. Its "merge" summary and
        // its "recapture" list are what the dialog must show.
        const QJsonObject cli =
            CliFile({QStringLiteral("merge"), QStringLiteral("--json"), QStringLiteral("-o"),
                     Path("cli-merged.dv"), Path("tape.dv"), Path("second.dv")});
        const QJsonObject summary = cli[QStringLiteral("merge")].toObject();
        QMap<QString, QString> shown;
        // Column 0 holds a fact's label and column 1 its value. Collecting them by label makes the
        // row order irrelevant.
        for (int r = 0; r < facts->rowCount(); ++r) {
            shown[facts->item(r, 0)->text()] = facts->item(r, 1)->text();
        }
        QCOMPARE(shown[QStringLiteral("Frames written")], QString::number(2 * TakeFrames));
        QCOMPARE(shown[QStringLiteral("Frames written")],
                 QString::number(summary[QStringLiteral("frames")].toInt()));
        QCOMPARE(shown[QStringLiteral("Still damaged")],
                 QString::number(summary[QStringLiteral("still_damaged")].toInt()));
        // Frame 45 is damaged in both passes, so it alone stays damaged, and it heads the list of
        // frames to recapture.
        QCOMPARE(shown[QStringLiteral("Still damaged")], QStringLiteral("1"));
        auto* recapture = dialog->findChild<QTableWidget*>(QStringLiteral("recapture"));
        QCOMPARE(recapture->rowCount(), cli[QStringLiteral("recapture")].toArray().size());
        QCOMPARE(recapture->item(0, 0)->text(), QStringLiteral("45"));
        // Frames 7 (damaged in the first pass) and 20 (in the second) come from the other one.
        auto* sources = dialog->findChild<QTableWidget*>(QStringLiteral("sources"));
        QCOMPARE(sources->rowCount(), 3);
        QCOMPARE(sources->item(1, 0)->text(), QStringLiteral("7"));
        QCOMPARE(sources->item(1, 2)->text(), QStringLiteral("2 (second.dv)"));

        QSignalSpy merged(&window, &TapeMainWindow::mergeFinished);
        ClickWhenEnabled(dialog, "Merge…");
        QVERIFY(merged.wait(60000));
        QCOMPARE(merged[0][0].toString(), QString());
        QCOMPARE(dialog->findChild<QProgressBar*>()->value(), 100);
        QCOMPARE(offered, QStringList{Path("tape_merged.dv")});
        QCOMPARE(testdv::ReadFile(dir.file("window-merged.dv")),
                 testdv::ReadFile(dir.file("cli-merged.dv")));
        // The merged file joins the list as row 2 and is examined like any other file, giving 60
        // frames.
        QCOMPARE(window.files().Size(), std::size_t{3});
        QCOMPARE(Cell(window, 2, Column::Name), QStringLiteral("window-merged.dv"));
        QVERIFY(AllExamined(window));
        QCOMPARE(Cell(window, 2, Column::Frames), QString::number(2 * TakeFrames));
    }

    // Stop in the middle of a split and of a merge: only finished results, no .part left.
    void stoppingASplitOrAMergeLeavesNoPartialFile() {
        // 1500 frames make the work long enough to stop midway. long2.dv differs from long.dv in
        // one marked frame, so the two can be merged as passes of one tape.
        QVERIFY(testdv::EncodeDv(dir.file("long.dv"), 1500, testdv::DvSystem::Pal625));
        std::vector<std::uint8_t> again = testdv::ReadFile(dir.file("long.dv"));
        again[100 * testdv::Frame + testdv::BlockOffset(0, 7) + 3] |= 0x70;
        testdv::WriteFile(dir.file("long2.dv"), again);
        std::filesystem::create_directory(dir.file("stopped"));
        TapeMainWindow window(tapewindow::Language::English);
        window.show();
        window.addPaths({Path("long.dv"), Path("long2.dv")});
        QVERIFY(AllExamined(window));
        auto* table = window.findChild<QTableWidget*>();
        table->selectRow(0);

        window.setSplitFolder([&] { return Path("stopped"); });
        SplitDialog* split = OpenSplitDialog(window);
        QVERIFY(split != nullptr);
        // Choose… sets the folder to stopped. The file is one take, so a finished split would
        // leave one file there.
        ClickWhenEnabled(split, "Choose…");
        QSignalSpy splitted(&window, &TapeMainWindow::splitFinished);
        ClickWhenEnabled(split, "Split");
        StopAtFirstProgress(split); // the click only posted the work: no progress has come yet
        QVERIFY(splitted.wait(60000));
        QVERIFY(splitted[0][0].toString().startsWith(QStringLiteral("Stopped")));
        QVERIFY(FolderFiles(dir.file("stopped")).empty()); // its one take was not finished
        ClickWhenEnabled(split, "Close");

        table->selectAll();
        // The merge writes into the same folder, which must still be empty after the stop.
        window.setMergeName([&](const QString&) { return Path("stopped/merged.dv"); });
        QTest::mouseClick(ButtonOf(&window, "Merge as passes of one tape…"), Qt::LeftButton);
        auto* merge = window.findChild<MergeDialog*>();
        QVERIFY(merge != nullptr);
        QSignalSpy merged(&window, &TapeMainWindow::mergeFinished);
        ClickWhenEnabled(merge, "Merge…"); // once the plan is shown
        StopAtFirstProgress(merge);
        QVERIFY(merged.wait(60000));
        QVERIFY(merged[0][0].toString().startsWith(QStringLiteral("Stopped")));
        QVERIFY(FolderFiles(dir.file("stopped")).empty());
        // A stopped merge adds no row to the list.
        QCOMPARE(window.files().Size(), std::size_t{2});
        ClickWhenEnabled(merge, "Close");
        QTRY_VERIFY(window.findChild<MergeDialog*>() == nullptr);

        // Captures of two tapes: the plan is refused for the command line's reason.
        window.addPaths({Path("tape.dv")});
        QVERIFY(AllExamined(window));
        table->clearSelection();
        table->selectRow(0);
        table->selectionModel()->select(table->model()->index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::mouseClick(ButtonOf(&window, "Merge as passes of one tape…"), Qt::LeftButton);
        merge = window.findChild<MergeDialog*>();
        QVERIFY(merge != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(ButtonOf(merge, "Close")->isEnabled(), 60000);
        QProcess cli;
        cli.start(QStringLiteral(REELTUNE_CLI),
                  {QStringLiteral("merge"), QStringLiteral("-o"), Path("stopped/cli.dv"),
                   Path("long.dv"), Path("tape.dv")});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 1);
        // The reason is the standard-error text after the program's prefix. The dialog's status
        // label must show "Refused" on one line and that same reason on the next, with Merge… left
        // disabled.
        const QString why = QString::fromUtf8(cli.readAllStandardError())
                                .section(QStringLiteral("reeltune-cli merge: "), 1)
                                .trimmed();
        QVERIFY(why.startsWith(QStringLiteral("refused: ")));
        const QString shown = merge->findChild<QLabel*>(QStringLiteral("status"))->text();
        QCOMPARE(shown, QStringLiteral("Refused\n") + why);
        QVERIFY(!ButtonOf(merge, "Merge…")->isEnabled());
        QVERIFY(FolderFiles(dir.file("stopped")).empty());
    }

    // Closing the window, or the desktop session's end, during work: asked first, then the
    // work stops, the files not yet examined left waiting.
    // "Fix…" over the selected files writes, copy and in place, the bytes reeltune-cli fix
    // writes with the same options; a file whose output is taken is refused with the command
    // line's reason and the other goes on; each copy is verified on request.
    void fixWritesWhatTheCommandLineWrites() {
        namespace fs = std::filesystem;
        for (const bool inPlace : {false, true}) {
            const std::string mode = inPlace ? "fix-place" : "fix-copy";
            const std::string inWindow = dir.file(mode + "-window");
            const std::string byCli = dir.file(mode + "-cli");
            // Both folders get the same a.dv and b.dv. For copies, a 3-byte b_out.dv already
            // exists, so b's output is taken and b is refused while a goes on.
            for (const std::string& folder : {inWindow, byCli}) {
                fs::create_directory(folder);
                fs::copy_file(dir.file("tape.dv"), folder + "/a.dv");
                fs::copy_file(dir.file("second.dv"), folder + "/b.dv");
                if (!inPlace) {
                    testdv::WriteFile(folder + "/b_out.dv", std::vector<std::uint8_t>(3, 1));
                }
            }
            TapeMainWindow window(tapewindow::Language::English);
            window.show();
            Drop(window, {QString::fromStdString(inWindow + "/a.dv"),
                          QString::fromStdString(inWindow + "/b.dv")});
            QVERIFY(AllExamined(window));
            window.findChild<QTableWidget*>()->selectAll();
            ClickWhenEnabled(&window, "Fix…");
            auto* dialog = window.findChild<FixDialog*>();
            QVERIFY(dialog != nullptr);
            // Only the boxes named here end up checked and every other box is cleared, so the
            // window's options match the command line's.
            for (auto* box : dialog->findChildren<QCheckBox*>()) {
                box->setChecked(box->text() == QStringLiteral("Start timecode") ||
                                (box->text() == QStringLiteral("Fix in place") && inPlace) ||
                                (box->text() == QStringLiteral("Verify the results") && !inPlace));
            }
            dialog->findChild<QLineEdit*>(QStringLiteral("timecode"))
                ->setText(QStringLiteral("10:20:30:04"));
            // Aspect index 2 and bad-frames index 1 are chosen to match --aspect 16:9 and
            // --bad-frames patch below.
            dialog->findChild<QComboBox*>(QStringLiteral("aspect"))->setCurrentIndex(2);
            dialog->findChild<QComboBox*>(QStringLiteral("badFrames"))->setCurrentIndex(1);
            QSignalSpy finished(&window, &TapeMainWindow::fixFinished);
            ClickWhenEnabled(dialog, "Fix");
            QVERIFY(finished.wait(60000));

            QStringList cli = {QStringLiteral("fix"),          QStringLiteral("-q"),
                               QStringLiteral("--timecode"),   QStringLiteral("10:20:30:04"),
                               QStringLiteral("--aspect"),     QStringLiteral("16:9"),
                               QStringLiteral("--bad-frames"), QStringLiteral("patch")};
            if (inPlace) {
                cli << QStringLiteral("--in-place");
            }
            cli << QString::fromStdString(byCli + "/a.dv")
                << QString::fromStdString(byCli + "/b.dv");
            // The command line exits 1 when a file is refused and 0 when all complete. The folders
            // must then match: 2 files in place, or 4 for copies, counting the taken b_out.dv and
            // a's new output.
            QCOMPARE(RunCli(cli), inPlace ? 0 : 1);
            QVERIFY(FolderFiles(inWindow) == FolderFiles(byCli));
            QVERIFY(FolderFiles(inWindow).size() == (inPlace ? 2U : 4U));

            // Column 1 of the files table holds each file's result. Only copies had Verify the
            // results checked, so only they report a verification.
            auto* rows = dialog->findChild<QTableWidget*>(QStringLiteral("files"));
            const QString first = rows->item(0, 1)->text();
            QVERIFY2(first.contains(QStringLiteral("completed")), qPrintable(first));
            QCOMPARE(first.contains(QStringLiteral("verified: only the metadata changed")),
                     !inPlace);
            if (!inPlace) {
                const QString second = rows->item(1, 1)->text();
                QVERIFY2(second.contains(QString::fromStdString(
                             "refused: " + inWindow +
                             "/b_out.dv exists (--force replaces it, --skip-existing skips it)")),
                         qPrintable(second));
            }
            ClickWhenEnabled(dialog, "Close");
        }
    }

    void stoppingAFixLeavesNoPartialFile() {
        namespace fs = std::filesystem;
        const std::string folder = dir.file("fix-stop");
        fs::create_directory(folder);
        // Long enough that a stop at the first progress lands inside the file.
        const std::vector<std::uint8_t> take = testdv::ReadFile(dir.file("tape.dv"));
        std::vector<std::uint8_t> tape;
        // Forty copies of the 60-frame tape make 2400 frames.
        for (int i = 0; i < 40; ++i) {
            tape.insert(tape.end(), take.begin(), take.end());
        }
        testdv::WriteFile(folder + "/long.dv", tape);
        TapeMainWindow window(tapewindow::Language::English);
        window.show();
        Drop(window, {QString::fromStdString(folder + "/long.dv")});
        QVERIFY(AllExamined(window));
        window.findChild<QTableWidget*>()->selectRow(0);
        ClickWhenEnabled(&window, "Fix…");
        auto* dialog = window.findChild<FixDialog*>();
        QVERIFY(dialog != nullptr);
        dialog->findChild<QComboBox*>(QStringLiteral("aspect"))->setCurrentIndex(1);
        auto* progress = dialog->findChild<QProgressBar*>();
        // Any value strictly between 0 and 100 sends stopRequested, so the stop lands during the
        // work, never at its reset or its end.
        connect(progress, &QProgressBar::valueChanged, dialog, [dialog](int value) {
            if (value > 0 && value < 100) {
                emit dialog->stopRequested();
            }
        });
        QSignalSpy finished(&window, &TapeMainWindow::fixFinished);
        ClickWhenEnabled(dialog, "Fix");
        QVERIFY(finished.wait(60000));
        const QString result =
            dialog->findChild<QTableWidget*>(QStringLiteral("files"))->item(0, 1)->text();
        QVERIFY2(!result.isEmpty() && !result.contains(QStringLiteral("completed")),
                 qPrintable(result));
        QCOMPARE(FolderFiles(folder).size(), 1U); // long.dv alone: no result, no .part
        ClickWhenEnabled(dialog, "Close");
    }

    void closingDuringWorkAsksThenStops() {
        // Each way of ending runs against a fresh window. Each returns whether the window agreed
        // to end.
        const std::pair<const char*, std::function<bool(TapeMainWindow&)>> enders[] = {
            {"close", [](TapeMainWindow& w) { return w.close(); }},
            {"session end", [](TapeMainWindow& w) { return w.endSession(); }},
        };
        for (const auto& [how, end] : enders) {
            // Russian is chosen, so the last row's waiting status is checked in Russian words.
            auto window = std::make_unique<TapeMainWindow>(tapewindow::Language::Russian);
            window->show();
            QStringList many;
            // Forty copies keep the window examining while it is asked to end. overwrite_existing
            // lets the second pass of the loop reuse the same names.
            for (int i = 0; i < 40; ++i) {
                const std::string name = dir.file(("copy" + std::to_string(i) + ".dv").c_str());
                std::filesystem::copy_file(dir.file("tape.dv"), name,
                                           std::filesystem::copy_options::overwrite_existing);
                many << QString::fromStdString(name);
            }
            int asked = 0;
            bool answer = false;
            // Stands in for the question dialog: counts each time it is asked and gives answer.
            window->setCloseQuestion([&] {
                ++asked;
                return answer;
            });
            window->addPaths(many);
            QVERIFY2(window->busy(), how);
            QVERIFY2(!end(*window), how); // "go on": the window stays and the work goes on
            QCOMPARE(asked, 1);
            QVERIFY2(window->isVisible() && window->busy(), how);
            answer = true;
            // With yes the window ends, and files are left unexamined, the last one still waiting.
            QVERIFY2(end(*window), how);
            QCOMPARE(asked, 2);
            std::size_t done = 0;
            for (std::size_t i = 0; i < window->files().Size(); ++i) {
                done += window->files()[i].status == FileStatus::Done ? 1 : 0;
            }
            QVERIFY2(done < window->files().Size(), how); // stopped, not finished
            QCOMPARE(Cell(*window, static_cast<int>(window->files().Size()) - 1, Column::Status),
                     QStringLiteral("в очереди"));
        }
    }
};

// QApplication is needed because the tests create widgets. qExec runs the slots in order and
// returns 0 only when all of them pass.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TapeWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tapewindow_qt_test.moc"
