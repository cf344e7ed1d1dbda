#include "tapewindow-qt/tapemainwindow.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/tempdir.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <memory>

using tapewindow::Column;
using tapewindow::FileStatus;

namespace {

constexpr int TakeFrames = 30;

// What the command line says of a file: info's JSON, or split --dry-run's.
QJsonObject CliFile(const QStringList& arguments) {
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

QString Cell(TapeMainWindow& window, int row, Column column) {
    auto* table = window.findChild<QTableWidget*>();
    return table->item(row, static_cast<int>(column))->text();
}

} // namespace

class TapeWindowTest : public QObject {
    Q_OBJECT
    TempDir dir;
    QString Path(const char* name) { return QString::fromStdString(dir.file(name)); }

private slots:
    void initTestCase() {
        // Two takes, the second's timecode counting from a new value, a damaged block in
        // each head; a file that is not DV; a 525/60 one.
        std::vector<std::uint8_t> tape;
        for (const char* options : {"-timecode 10:00:00:00", "-timecode 05:00:00:00"}) {
            QVERIFY(testdv::EncodeDv(dir.file("take.dv"), TakeFrames, testdv::DvSystem::Pal625,
                                     options));
            const auto bytes = testdv::ReadFile(dir.file("take.dv"));
            tape.insert(tape.end(), bytes.begin(), bytes.end());
        }
        for (int frame : {7, 45}) {
            tape[frame * testdv::Frame + testdv::BlockOffset(frame % 2, 7) + 3] |= 0x70;
        }
        testdv::WriteFile(dir.file("tape.dv"), tape);
        std::vector<std::uint8_t> noise(500000);
        for (std::size_t i = 0; i < noise.size(); ++i) {
            noise[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
        }
        testdv::WriteFile(dir.file("noise.dv"), noise);
        QVERIFY(testdv::EncodeDv(dir.file("ntsc.dv"), 3, testdv::DvSystem::Ntsc525));
        std::filesystem::remove(dir.file("take.dv"));
    }

    void droppedFilesAreExaminedWithInfosCounts() {
        TapeMainWindow window(tapewindow::Language::English);
        window.show();
        QVERIFY(window.windowTitle().startsWith(QStringLiteral("Reeltune")));
        Drop(window, {Path("tape.dv"), Path("noise.dv"), Path("ntsc.dv")});
        QVERIFY(AllExamined(window));

        const QJsonObject info =
            CliFile({QStringLiteral("info"), QStringLiteral("--json"), Path("tape.dv")});
        const QJsonObject split = CliFile({QStringLiteral("split"), QStringLiteral("--dry-run"),
                                           QStringLiteral("--json"), Path("tape.dv")});
        QCOMPARE(Cell(window, 0, Column::Name), QStringLiteral("tape.dv"));
        QCOMPARE(Cell(window, 0, Column::Frames), QString::number(info["frames"].toInt()));
        QCOMPARE(Cell(window, 0, Column::Frames), QString::number(2 * TakeFrames));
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
        QCOMPARE(window.files()[0].timeline.At(45).videoOdd, std::uint16_t{1});
        QCOMPARE(window.files()[0].timeline.At(7).videoOdd, std::uint16_t{1});
        const auto tables = window.findChildren<QTableWidget*>();
        QCOMPARE(tables.size(), 2);
        QCOMPARE(tables[1]->rowCount(), 2);
        QCOMPARE(tables[1]->item(1, 1)->text(), QString::number(TakeFrames));

        // "Split into takes…" writes the parts the command line writes, byte for byte.
        const auto button = [&](const char* label) {
            for (auto* b : window.findChildren<QPushButton*>()) {
                if (b->text() == QString::fromUtf8(label)) {
                    return b;
                }
            }
            return static_cast<QPushButton*>(nullptr);
        };
        std::filesystem::create_directory(dir.file("window-takes"));
        std::filesystem::create_directory(dir.file("cli-takes"));
        auto* splitButton = button("Split into takes…");
        QVERIFY(splitButton != nullptr && splitButton->isEnabled());
        window.setSplitFolder([&] { return Path("window-takes"); });
        QSignalSpy splitted(&window, &TapeMainWindow::splitFinished);
        QTest::mouseClick(splitButton, Qt::LeftButton);
        QVERIFY(splitted.wait(60000));
        QCOMPARE(splitted[0][0].toString(), QString());
        QProcess cliSplit;
        cliSplit.start(QStringLiteral(REELTUNE_CLI),
                       {QStringLiteral("split"), QStringLiteral("-q"),
                        QStringLiteral("--output-dir"), Path("cli-takes"), Path("tape.dv")});
        QVERIFY(cliSplit.waitForFinished(60000));
        QCOMPARE(cliSplit.exitCode(), 0);
        std::vector<std::string> parts;
        for (const auto& entry : std::filesystem::directory_iterator(dir.file("cli-takes"))) {
            parts.push_back(entry.path().filename().string());
        }
        QCOMPARE(parts.size(), std::size_t{2});
        for (const std::string& part : parts) {
            QCOMPARE(testdv::ReadFile(dir.file("window-takes") + "/" + part),
                     testdv::ReadFile(dir.file("cli-takes") + "/" + part));
        }
        QCOMPARE(std::distance(std::filesystem::directory_iterator(dir.file("window-takes")),
                               std::filesystem::directory_iterator()),
                 std::ptrdiff_t{2});

        // "Save report…" writes what the command line writes, byte for byte: the page of
        // info --report, info --json's document (but for its time), info --frames' CSV.
        auto* save = button("Save report…");
        QVERIFY(save != nullptr && save->isEnabled());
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
            if (report.cli[1] == QStringLiteral("--report")) {
                QFile page(Path("cli.html"));
                QVERIFY(page.open(QIODevice::ReadOnly));
                expected = page.readAll();
            }
            QVERIFY(expected.size() > 1000);
            QCOMPARE(timeless(written.readAll()), timeless(expected));
        }
        QVERIFY(!std::filesystem::exists(dir.file("window.JSON.part")));

        // Delete takes a row off the list, never the file off the disk.
        table->selectRow(1);
        QTest::keyClick(&window, Qt::Key_Delete);
        QCOMPARE(window.files().Size(), std::size_t{2});
        QCOMPARE(Cell(window, 1, Column::Name), QStringLiteral("ntsc.dv"));
        QVERIFY(std::filesystem::exists(dir.file("noise.dv")));
    }

    void closingDuringWorkAsksThenStops() {
        auto window = std::make_unique<TapeMainWindow>(tapewindow::Language::Russian);
        window->show();
        QStringList many;
        for (int i = 0; i < 40; ++i) {
            const std::string name = dir.file(("copy" + std::to_string(i) + ".dv").c_str());
            std::filesystem::copy_file(dir.file("tape.dv"), name,
                                       std::filesystem::copy_options::overwrite_existing);
            many << QString::fromStdString(name);
        }
        int asked = 0;
        bool answer = false;
        window->setCloseQuestion([&] {
            ++asked;
            return answer;
        });
        window->addPaths(many);
        QVERIFY(window->busy());
        QVERIFY(!window->close()); // "go on": the window stays and the work goes on
        QCOMPARE(asked, 1);
        QVERIFY(window->isVisible());
        answer = true;
        QVERIFY(window->close());
        QCOMPARE(asked, 2);
        std::size_t done = 0;
        for (std::size_t i = 0; i < window->files().Size(); ++i) {
            done += window->files()[i].status == FileStatus::Done ? 1 : 0;
        }
        QVERIFY(done < window->files().Size()); // stopped, not finished
        QCOMPARE(Cell(*window, static_cast<int>(window->files().Size()) - 1, Column::Status),
                 QStringLiteral("в очереди"));
    }
};

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TapeWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tapewindow_qt_test.moc"
