// The window as built: every component's kind, parent, place, caption and initial state; the
// window itself; the tab order; the two file dialogs as the user sees them.

#include "run/runwindow.h"
#include "tests/ui/window.h"
#include "ui/filedialogs.h"
#include "ui/maskedit.h"
#include "ui/startbutton.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

// In the checked column, this marks a component whose state is not compared; components() calls
// isChecked only when checked differs from it.
constexpr int NoState = -1;  // not a check box or radio button
// Used as width and height in a place. components() then expects the widget's sizeHint rather than
// a fixed size, so a label's size follows its text and font.
constexpr int AutoSize = -1; // the label sizes itself to its text

// Each entry holds an object name, the exact Qt class name, the parent's name, a place relative to
// that parent, a UTF-8 caption and the initial checked state.
struct Component {
    const char* name;
    const char* kind;
    const char* parent;
    QRect place; // empty for the dialogs
    const char* caption;
    // 1 means checked, 0 unchecked; NoState skips the comparison.
    int checked;
};

// In the order they are created.
const Component Components[] = {
    {"LabelFrameNum", "QLabel", "FormMain", {8, 208, AutoSize, AutoSize}, "LabelFrameNum", NoState},
    {"ButtonStart", "TStartButton", "FormMain", {296, 8, 139, 25}, "нАчать", NoState},
    {"GroupBoxAR", "QGroupBox", "FormMain", {248, 64, 185, 89}, "Aspect ratio", NoState},
    {"RadioButtonARnone", "QRadioButton", "GroupBoxAR", {8, 24, 113, 17}, "Не трогать", 1},
    {"RadioButtonARnormal", "QRadioButton", "GroupBoxAR", {8, 40, 113, 17}, "Установить 4:3", 0},
    {"RadioButtonARwide", "QRadioButton", "GroupBoxAR", {8, 56, 113, 17}, "Установить 16:9", 0},
    {"CheckBoxInplace",
     "QCheckBox",
     "FormMain",
     {8, 160, 281, 17},
     "Режим InPlace (модификация исходного файла)",
     0},
    {"ProgressBar1", "QProgressBar", "FormMain", {8, 232, 425, 16}, "", NoState},
    {"EditFileName", "QLineEdit", "FormMain", {8, 40, 425, 21}, "", NoState},
    {"GroupBoxTC", "QGroupBox", "FormMain", {8, 64, 233, 89}, "Timecode", NoState},
    {"Label2", "QLabel", "GroupBoxTC", {8, 40, AutoSize, AutoSize}, "Новый начальный тайм-код", NoState},
    {"MaskEditStartTC", "TMaskEdit", "GroupBoxTC", {8, 56, 105, 24}, "00:00:00:00", NoState},
    {"CheckBoxTCcorrect",
     "QCheckBox",
     "GroupBoxTC",
     {8, 16, 185, 17},
     "Корректировать тайм-код",
     0},
    {"ButtonOpenFile", "QPushButton", "FormMain", {8, 8, 139, 25}, "Выбрать файл", NoState},
    {"CheckBoxRestore",
     "QCheckBox",
     "FormMain",
     {8, 184, 433, 17},
     "Режим восстановления (поиск кадров по сигнатурам и запись в RawDV файл)",
     0},
    {"OpenDialog1", "TOpenDialog", "FormMain", {}, "", NoState},
    {"SaveDialog1", "TSaveDialog", "FormMain", {}, "", NoState},
};

// Reads the visible caption from wherever this kind of widget keeps it. A progress bar counts only
// when its text is shown. Any other object falls back to its "text" property, and an object
// without one gives an invalid variant, which becomes an empty string.
QString Caption(const QObject* object) {
    if (auto* box = qobject_cast<const QGroupBox*>(object)) {
        return box->title();
    }
    if (auto* bar = qobject_cast<const QProgressBar*>(object)) {
        return bar->isTextVisible() ? bar->text() : QString();
    }
    return object->property("text").toString();
}

// A child of the window's client area is reported as FormMain, the name the table uses. Any other
// parent is reported by its own object name.
QString ParentName(const TFormMain& form, const QObject* object) {
    return object->parent() == form.ClientArea() ? QStringLiteral("FormMain")
                                                 : object->parent()->objectName();
}

// The components among a parent's children, in the order they were created.
QStringList ComponentsUnder(const QObject* parent) {
    QStringList names;
    // Only children named in the table are kept, so any other children of the same parent do not
    // affect the comparison.
    for (const QObject* child : parent->children()) {
        for (const Component& c : Components) {
            if (child->objectName() == c.name) {
                names << c.name;
            }
        }
    }
    return names;
}

// The file dialog that opens next, once it is up.
void WithNextFileDialog(std::function<void(QFileDialog&)> act) {
    // A zero-delay single-shot timer fires at the next pass of an event loop, which here is the
    // dialog's modal loop. The check therefore runs while the dialog is up, and it must be armed
    // before the call that opens the dialog.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // If this fails, QVERIFY returns from this lambda only: act is skipped and the failure is
        // recorded.
        QVERIFY(dialog);
        act(*dialog);
    });
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void components_data() {
        QTest::addColumn<int>("index");
        // Each table entry becomes its own data row named after the component, so a failure names
        // the component that differs.
        for (int i = 0; i < int(std::size(Components)); ++i) {
            QTest::newRow(Components[i].name) << i;
        }
    }

    void components() {
        QFETCH(int, index);
        const Component& c = Components[index];
        WindowFixture w;
        // findChild searches recursively, so components inside the two group boxes are found from
        // the form as well.
        QObject* object = w.form.findChild<QObject*>(c.name);
        QVERIFY(object);
        // The exact most-derived class name is compared. TStartButton must report its own name,
        // not that of a base class.
        QCOMPARE(object->metaObject()->className(), c.kind);
        QCOMPARE(ParentName(w.form, object), QString(c.parent));
        QCOMPARE(Caption(object), QString::fromUtf8(c.caption));
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            QCOMPARE(widget->pos(), c.place.topLeft());
            // For example, LabelFrameNum has width AutoSize, so its expected size is the sizeHint
            // of its text. ButtonStart, by contrast, must be exactly 139 × 25.
            const QSize size = c.place.width() == AutoSize ? widget->sizeHint() : c.place.size();
            QCOMPARE(widget->size(), size);
            QVERIFY(widget->isVisible());
            QVERIFY(widget->isEnabled());
        } else {
            // Only the dialogs are not widgets, and their table place is a default QRect, which
            // isEmpty reports as empty.
            QVERIFY(c.place.isEmpty());
        }
        // Only buttons with a recorded state are compared. For example, RadioButtonARnone must
        // start checked and both other radio buttons unchecked.
        if (auto* button = qobject_cast<QAbstractButton*>(object); button && c.checked != NoState) {
            QCOMPARE(button->isChecked(), c.checked == 1);
        }
    }

    void creationOrderAndInitialState() {
        WindowFixture w;
        QStringList expectedTop, expectedAR, expectedTC;
        // Splits the table by parent into three expected lists, keeping table order. Any parent
        // other than FormMain or GroupBoxAR is taken to be GroupBoxTC.
        for (const Component& c : Components) {
            QString parent(c.parent);
            (parent == "FormMain"     ? expectedTop
             : parent == "GroupBoxAR" ? expectedAR
                                      : expectedTC)
                << c.name;
        }
        QCOMPARE(ComponentsUnder(w.form.ClientArea()), expectedTop);
        QCOMPARE(ComponentsUnder(w.form.GroupBoxAR), expectedAR);
        QCOMPARE(ComponentsUnder(w.form.GroupBoxTC), expectedTC);

        QCOMPARE(w.form.State(), rsIdle);
        // The Start button also carries the run state, in its Tag property, and it must start
        // equal to rsIdle.
        QCOMPARE(w.form.ButtonStart->property("Tag").toInt(), int(rsIdle));
        QVERIFY(w.form.EditFileName->isReadOnly());
        QCOMPARE(w.form.ProgressBar1->minimum(), 0);
        QCOMPARE(w.form.ProgressBar1->maximum(), 100);
        QCOMPARE(w.form.ProgressBar1->value(), 0);
        // The mask 99:99:99:99 has eight digit places and three colons, hence the maximum length
        // of 11. Blank places display as the character after the semicolon.
        QCOMPARE(w.form.MaskEditStartTC->inputMask(), QString("99:99:99:99;_"));
        QCOMPARE(w.form.MaskEditStartTC->maxLength(), 11);
        QVERIFY(w.form.MaskEditStartTC->font().bold());
        QCOMPARE(w.form.MaskEditStartTC->font().pixelSize(), 13);
        QVERIFY(!w.form.font().bold());
        QCOMPARE(w.form.font().pixelSize(), 11);
    }

    void window() {
        WindowFixture w;
        QCOMPARE(w.form.objectName(), QString("FormMain"));
        QCOMPARE(w.form.windowTitle(), QString("Reeltune 0.0.2.0 beta"));
        QCOMPARE(w.form.windowHandle()->title(), QString("Reeltune 0.0.2.0 beta"));
        // frameGeometry includes the window frame, so this is the outer place: left 375, top 531,
        // 451 wide and 284 high.
        QCOMPARE(w.form.frameGeometry(), QRect(375, 531, 451, 284));
        QVERIFY(w.form.windowFlags() & Qt::WindowMaximizeButtonHint);

        // Resizing moves nothing; a window smaller than its controls scrolls.
        const QRect before = w.form.CheckBoxRestore->geometry();
        // At 200 × 120 the window is smaller than its controls (ButtonStart alone reaches x 435),
        // so scroll bars appear while every control keeps its place.
        w.form.resize(200, 120);
        // QTRY waits because the scroll bars change only after the event loop has processed the
        // resize.
        QTRY_VERIFY(w.form.horizontalScrollBar()->isVisible());
        QVERIFY(w.form.verticalScrollBar()->isVisible());
        QCOMPARE(w.form.CheckBoxRestore->geometry(), before);
        w.form.resize(800, 600);
        // At 800 × 600 the controls fit again, so the horizontal bar disappears.
        QTRY_VERIFY(!w.form.horizontalScrollBar()->isVisible());
        QCOMPARE(w.form.CheckBoxRestore->geometry(), before);
        QCOMPARE(w.form.ButtonStart->geometry(), QRect(296, 8, 139, 25));
    }

    void tabOrder() {
        WindowFixture w;
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        // Once the window is active, focus settles on ButtonStart, which is where the Tab chain
        // starts and must end.
        QTRY_COMPARE(QApplication::focusWidget(), w.form.ButtonStart);
        const QStringList expected = {"RadioButtonARnone", "CheckBoxInplace",   "EditFileName",
                                      "MaskEditStartTC",   "CheckBoxTCcorrect", "ButtonOpenFile",
                                      "CheckBoxRestore",   "ButtonStart"};
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            // Each Tab goes to whatever holds focus at that moment. Eight presses must visit every
            // stop once and come back to ButtonStart.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        // Tab enters the radio group at its checked button; the arrows move within it.
        QCOMPARE(visited, expected);
    }

    void openDialog() {
        WindowFixture w;
        // The real dialog: its filters, and a name that need not exist.
        const QString chosen = w.file("new.dv");
        // Armed before the click below, because the click does not return until the modal dialog
        // closes.
        WithNextFileDialog([&](QFileDialog& dialog) {
            QCOMPARE(dialog.nameFilters(), w.form.OpenDialog1->Filters);
            // The first filter in the list must be the one selected when the dialog opens.
            QCOMPARE(dialog.selectedNameFilter(), dialog.nameFilters().first());
            QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
            QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
            dialog.selectFile(chosen);
            static_cast<QDialog&>(dialog).accept();
        });
        QTest::mouseClick(w.form.ButtonOpenFile, Qt::LeftButton);
        QCOMPARE(w.form.EditFileName->text(), chosen);
        QCOMPARE(
            w.form.OpenDialog1->Filters,
            QStringList({"Все доступные форматы (*.dv *.dif *.avi)", "Файлы Raw DV (*.dv *.dif)",
                         "Файлы DV AVI (*.avi)", "Все файлы (*)"}));

        // It reopens with that name; Cancel leaves the input as it was.
        WithNextFileDialog([&](QFileDialog& dialog) {
            // On the second opening the dialog starts in the folder of the earlier choice, with
            // that name already selected.
            QCOMPARE(dialog.directory().absolutePath(), w.dir.path());
            QCOMPARE(dialog.selectedFiles(), QStringList(chosen));
            dialog.reject();
        });
        QTest::mouseClick(w.form.ButtonOpenFile, Qt::LeftButton);
        QCOMPARE(w.form.EditFileName->text(), chosen);
    }

    void saveDialog() {
        WindowFixture w;
        const QString existing = w.file("taken.avi");
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Drives the save dialog through the form's RunWindow interface, with its name and folder
        // preset before it is shown.
        RunWindow& run = w.form.AsRunWindow();
        run.SetSaveDialogFileName("clip_out.dv");
        // The folder is passed as an encoded byte string with a trailing slash, the same form
        // run_test sees a run preset.
        run.SetSaveDialogInitialDir(QFile::encodeName(w.dir.path() + "/").toStdString());
        WithNextFileDialog([&](QFileDialog& dialog) {
            QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog.nameFilters(), QStringList("Все возможные (*)"));
            // With DontConfirmOverwrite set, accepting the existing taken.avi returns at once
            // instead of opening a second question.
            QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
            QCOMPARE(dialog.defaultSuffix(), QString());
            QCOMPARE(dialog.directory().absolutePath(), w.dir.path());
            QCOMPARE(dialog.selectedFiles(), QStringList(w.file("clip_out.dv")));
            // An existing name is taken without a question of the dialog's own.
            dialog.selectFile(existing);
            static_cast<QDialog&>(dialog).accept();
        });
        // True on accept; the selected path then becomes the dialog's file name.
        QVERIFY(run.ExecuteSaveDialog());
        QCOMPARE(QString::fromStdString(run.SaveDialogFileName()), existing);
    }

    // Each row gives a position for SetProgressBarPosition and the value the bar must show once
    // that position is clamped to the bar's range of 0 to 100.
    void progressClamped_data() {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<int>("shown");
        QTest::newRow("within") << qint64(42) << 42;
        // 104 is above the maximum and shows as 100; likewise, -3 below shows as 0.
        QTest::newRow("last short step") << qint64(104) << 100;
        QTest::newRow("input shorter than a frame") << qint64(14400000) << 100;
        QTest::newRow("below") << qint64(-3) << 0;
    }

    void progressClamped() {
        QFETCH(qint64, position);
        QFETCH(int, shown);
        WindowFixture w;
        w.form.AsRunWindow().SetProgressBarPosition(position);
        QCOMPARE(w.form.ProgressBar1->value(), shown);
    }
};

QObject* NewLayoutTest() {
    return new LayoutTest;
}

#include "layout_test.moc"
