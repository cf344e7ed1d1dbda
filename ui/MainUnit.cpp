#include "ui/MainUnit.h"

#include "run/processing.h"
#include "ui/filedialogs.h"
#include "ui/formrunwindow.h"
#include "ui/maskedit.h"
#include "ui/startbutton.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

namespace {

const QString Title = QStringLiteral("Reeltune 0.0.2.0 beta");
// Where the window opens and its outer size, frame and title bar included.
constexpr QPoint HomePosition(375, 531);
constexpr QSize OuterSize(451, 284);

// The window's font: MS Sans Serif 8 pt at 96 dpi, or the nearest sans serif there is.
const QStringList FontFamilies = {"MS Sans Serif", "Microsoft Sans Serif",  "Liberation Sans",
                                  "Arial",         "DejaVu Sans Condensed", "DejaVu Sans"};
constexpr int FontPixels = 11;
constexpr int TimecodeFontPixels = 13;

template <typename Widget, typename... Args>
Widget* Make(QWidget* parent, const char* name, QRect place, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)..., parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    return widget;
}

QFont WindowFont(int pixels, bool bold) {
    QFont font;
    font.setFamilies(FontFamilies);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

TFormMain::TFormMain(QWidget* parent)
    : QScrollArea(parent), client_(new QWidget), runWindow_(new FormRunWindow(*this)) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(Title);
    setFrameShape(QFrame::NoFrame);
    setFont(WindowFont(FontPixels, false));
    // The colour of button faces behind the controls.
    QPalette faces = palette();
    faces.setColor(QPalette::Window, faces.color(QPalette::Button));
    setPalette(faces);
    client_->setObjectName(QStringLiteral("FormMainClient"));
    client_->setAutoFillBackground(true);
    CreateComponents();
    SetTabOrder();
    setWidget(client_);
    setWidgetResizable(true);
    // Labels size themselves to their text, in the window's font now that they have it: the
    // fonts here are wider than the ones the places were drawn for.
    LabelFrameNum->adjustSize();
    Label2->adjustSize();
    // The client grows with the window but never shrinks below its controls: then it scrolls.
    const QRect used = client_->childrenRect();
    client_->setMinimumSize(used.right() + 1, used.bottom() + 1);
    // Only the controls take the focus, never the window's scrolling area.
    setFocusPolicy(Qt::NoFocus);
    resize(OuterSize);
    move(HomePosition);
    FormCreate();
}

TFormMain::~TFormMain() = default;

void TFormMain::CreateComponents() {
    QWidget* c = client_;
    LabelFrameNum = Make<QLabel>(c, "LabelFrameNum", {8, 208, 77, 13}, "LabelFrameNum");
    ButtonStart = Make<TStartButton>(c, "ButtonStart", {296, 8, 139, 25}, "нАчать");
    GroupBoxAR = Make<QGroupBox>(c, "GroupBoxAR", {248, 64, 185, 89}, "Aspect ratio");
    RadioButtonARnone =
        Make<QRadioButton>(GroupBoxAR, "RadioButtonARnone", {8, 24, 113, 17}, "Не трогать");
    RadioButtonARnone->setChecked(true);
    RadioButtonARnormal =
        Make<QRadioButton>(GroupBoxAR, "RadioButtonARnormal", {8, 40, 113, 17}, "Установить 4:3");
    RadioButtonARwide =
        Make<QRadioButton>(GroupBoxAR, "RadioButtonARwide", {8, 56, 113, 17}, "Установить 16:9");
    CheckBoxInplace = Make<QCheckBox>(c, "CheckBoxInplace", {8, 160, 281, 17},
                                      "Режим InPlace (модификация исходного файла)");
    ProgressBar1 = Make<QProgressBar>(c, "ProgressBar1", {8, 232, 425, 16});
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    EditFileName = Make<QLineEdit>(c, "EditFileName", {8, 40, 425, 21});
    EditFileName->setReadOnly(true);
    EditFileName->setAcceptDrops(false); // a drop goes to the window
    GroupBoxTC = Make<QGroupBox>(c, "GroupBoxTC", {8, 64, 233, 89}, "Timecode");
    Label2 = Make<QLabel>(GroupBoxTC, "Label2", {8, 40, 141, 13}, "Новый начальный тайм-код");
    MaskEditStartTC = Make<TMaskEdit>(GroupBoxTC, "MaskEditStartTC", {8, 56, 105, 24});
    MaskEditStartTC->setFont(WindowFont(TimecodeFontPixels, true));
    CheckBoxTCcorrect = Make<QCheckBox>(GroupBoxTC, "CheckBoxTCcorrect", {8, 16, 185, 17},
                                        "Корректировать тайм-код");
    ButtonOpenFile = Make<QPushButton>(c, "ButtonOpenFile", {8, 8, 139, 25}, "Выбрать файл");
    CheckBoxRestore =
        Make<QCheckBox>(c, "CheckBoxRestore", {8, 184, 433, 17},
                        "Режим восстановления (поиск кадров по сигнатурам и запись в RawDV файл)");
    OpenDialog1 = new TOpenDialog(c);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    SaveDialog1 = new TSaveDialog(c);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));

    connect(ButtonStart, &QPushButton::clicked, this, &TFormMain::ButtonStartClick);
    connect(ButtonOpenFile, &QPushButton::clicked, this, &TFormMain::ButtonOpenFileClick);
    connect(CheckBoxRestore, &QCheckBox::clicked, this, &TFormMain::CheckBoxRestoreClick);
}

void TFormMain::SetTabOrder() {
    // Tab goes through the window's controls as numbered there, into each group box at its
    // place; labels, group boxes and the progress bar take no focus.
    const QWidget* chain[] = {
        ButtonStart,  RadioButtonARnone, RadioButtonARnormal, RadioButtonARwide, CheckBoxInplace,
        EditFileName, MaskEditStartTC,   CheckBoxTCcorrect,   ButtonOpenFile,    CheckBoxRestore};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
        setTabOrder(const_cast<QWidget*>(chain[i]), const_cast<QWidget*>(chain[i + 1]));
    }
    ButtonStart->setFocus(Qt::OtherFocusReason);
}

void TFormMain::FormCreate() {
    // Files dropped anywhere on the window arrive here (the controls pass drops up).
    viewport()->setAcceptDrops(true);
#if QT_CONFIG(sessionmanager)
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TFormMain::CommitData);
#endif
}

RunWindow& TFormMain::AsRunWindow() {
    return *runWindow_;
}

RunState TFormMain::State() const {
    return static_cast<RunState>(ButtonStart->Tag);
}

void TFormMain::SetState(RunState state) {
    ButtonStart->Tag = state;
}

void TFormMain::ShowAtHome() {
    move(HomePosition);
    resize(OuterSize);
    show();
    // The window manager frames the window after it is shown; fit the outer size then.
    QTimer::singleShot(0, this, &TFormMain::FitOuterSize);
}

void TFormMain::FitOuterSize() {
    const QSize frame = frameGeometry().size() - geometry().size();
    if (outerSizeFitted_ || frame.isNull()) {
        return;
    }
    outerSizeFitted_ = true;
    resize(OuterSize - frame);
    move(HomePosition);
}

void TFormMain::moveEvent(QMoveEvent* event) {
    QScrollArea::moveEvent(event);
    FitOuterSize();
}

void TFormMain::ButtonStartClick() {
    // A whole timecode or no run: the field has refused to let go, and says why.
    if (State() == rsIdle && !MaskEditStartTC->IsComplete()) {
        MaskEditStartTC->RefuseToLeave();
        return;
    }
    ::ButtonStartClick(*runWindow_, files_);
    runWindow_->FlushDisplay();
}

void TFormMain::CheckBoxRestoreClick() {
    // A restore run writes a new file: it never works in place.
    if (CheckBoxRestore->isChecked()) {
        CheckBoxInplace->setChecked(false);
        CheckBoxInplace->setEnabled(false);
    } else {
        CheckBoxInplace->setEnabled(true);
    }
}

void TFormMain::ButtonOpenFileClick() {
    if (OpenDialog1->Execute(this)) {
        EditFileName->setText(OpenDialog1->FileName);
    }
}

void TFormMain::DropFiles(const QStringList& names) {
    if (State() != rsIdle) {
        return;
    }
    for (const QString& name : names) {
        EditFileName->setText(name);
    }
}

bool TFormMain::FormCloseQuery() {
    if (State() == rsRunning) {
        SetState(rsCloseRequested);
        ButtonStart->setEnabled(false);
        return false;
    }
    return true;
}

bool TFormMain::CloseAttempt() {
    if (!FormCloseQuery()) {
        return false;
    }
    // The window stays on screen: a pending run still finishes its step and cleans up, and the
    // main loop ends once the Start handler has returned to it.
    runWindow_->Terminate();
    return true;
}

void TFormMain::closeEvent(QCloseEvent* event) {
    CloseAttempt();
    event->ignore();
}

#if QT_CONFIG(sessionmanager)
void TFormMain::CommitData(QSessionManager& manager) {
    if (!CloseAttempt()) {
        manager.cancel();
    }
}
#endif

void TFormMain::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void TFormMain::dropEvent(QDropEvent* event) {
    QStringList names;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            names.push_back(url.toLocalFile());
        }
    }
    DropFiles(names);
    event->acceptProposedAction();
}
