#include "ui/MainUnit.h"

#include "run/mainform.h"
#include "run/processing.h"
#include "ui/enterclick.h"
#include "ui/filedialogs.h"
#include "ui/formrunwindow.h"
#include "ui/maskedit.h"
#include "ui/screenplace.h"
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

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QString Title = FromUtf8(MainForm.title);
// Where the window opens and its outer size, frame and title bar included.
const QPoint HomePosition(MainForm.outer.left, MainForm.outer.top);
const QSize OuterSize(MainForm.outer.width, MainForm.outer.height);

QRect ToRect(const Place& place) {
    return {place.left, place.top, place.width, place.height};
}

// The window's font, or the nearest sans serif there is.
QFont WindowFont(const FontFace& face) {
    QFont font;
    font.setFamilies({FromUtf8(face.family), "Microsoft Sans Serif", "Liberation Sans", "Arial",
                      "DejaVu Sans Condensed", "DejaVu Sans"});
    font.setPixelSize(face.pixels);
    font.setBold(face.bold);
    return font;
}

// A component already made, by its name in the table.
template <typename Widget> Widget* Child(const QWidget* client, std::string_view name) {
    return client->findChild<Widget*>(FromUtf8(name));
}

// One component of the table, with its caption and initial state.
QObject* NewComponent(const FormControl& c, QWidget* parent) {
    const QString caption = FromUtf8(c.caption);
    switch (c.kind) {
    case ControlKind::Label:
        return new QLabel(caption, parent);
    case ControlKind::Button: {
        // The Start button keeps the run's state in its tag.
        QPushButton* button = c.name == "ButtonStart" ? new TStartButton(caption, parent)
                                                      : new QPushButton(caption, parent);
        EnterClick::Install(button);
        return button;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(caption, parent);
    case ControlKind::RadioButton: {
        auto* button = new QRadioButton(caption, parent);
        button->setChecked(c.checked);
        return button;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(caption, parent);
        box->setChecked(c.checked);
        return box;
    }
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(c.readOnly);
        edit->setAcceptDrops(false); // a drop goes to the window
        return edit;
    }
    case ControlKind::MaskEdit:
        return new TMaskEdit(parent);
    case ControlKind::OpenDialog:
        return new TOpenDialog(parent);
    case ControlKind::SaveDialog:
        return new TSaveDialog(parent);
    }
    return nullptr;
}

} // namespace

TFormMain::TFormMain(QWidget* parent)
    : QScrollArea(parent), client_(new QWidget), runWindow_(new FormRunWindow(*this)),
      home_(HomePosition) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(Title);
    setFrameShape(QFrame::NoFrame);
    setFont(WindowFont(MainForm.font));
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
    for (const FormControl& c : MainFormControls()) {
        QWidget* parent = c.parent == FormName ? client_ : Child<QWidget>(client_, c.parent);
        QObject* object = NewComponent(c, parent);
        object->setObjectName(FromUtf8(c.name));
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            widget->setGeometry(ToRect(c.place));
            if (c.timecodeFont) {
                widget->setFont(WindowFont(MainForm.timecodeFont));
            }
        }
    }
    LabelFrameNum = Child<QLabel>(client_, "LabelFrameNum");
    ButtonStart = Child<TStartButton>(client_, "ButtonStart");
    GroupBoxAR = Child<QGroupBox>(client_, "GroupBoxAR");
    RadioButtonARnone = Child<QRadioButton>(client_, "RadioButtonARnone");
    RadioButtonARnormal = Child<QRadioButton>(client_, "RadioButtonARnormal");
    RadioButtonARwide = Child<QRadioButton>(client_, "RadioButtonARwide");
    CheckBoxInplace = Child<QCheckBox>(client_, "CheckBoxInplace");
    ProgressBar1 = Child<QProgressBar>(client_, "ProgressBar1");
    EditFileName = Child<QLineEdit>(client_, "EditFileName");
    GroupBoxTC = Child<QGroupBox>(client_, "GroupBoxTC");
    Label2 = Child<QLabel>(client_, "Label2");
    MaskEditStartTC = Child<TMaskEdit>(client_, "MaskEditStartTC");
    CheckBoxTCcorrect = Child<QCheckBox>(client_, "CheckBoxTCcorrect");
    ButtonOpenFile = Child<QPushButton>(client_, "ButtonOpenFile");
    CheckBoxRestore = Child<QCheckBox>(client_, "CheckBoxRestore");
    OpenDialog1 = Child<TOpenDialog>(client_, "OpenDialog1");
    SaveDialog1 = Child<TSaveDialog>(client_, "SaveDialog1");

    connect(ButtonStart, &QPushButton::clicked, this, &TFormMain::ButtonStartClick);
    connect(ButtonOpenFile, &QPushButton::clicked, this, &TFormMain::ButtonOpenFileClick);
    connect(CheckBoxRestore, &QCheckBox::clicked, this, &TFormMain::CheckBoxRestoreClick);
}

void TFormMain::SetTabOrder() {
    // Tab goes through the window's controls as numbered there, into each group box at its
    // place; labels, group boxes and the progress bar take no focus.
    const std::vector<const FormControl*> chain = TabChain();
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        setTabOrder(Child<QWidget>(client_, chain[i]->name),
                    Child<QWidget>(client_, chain[i + 1]->name));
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
    // A screen too small for the designed place would hide the label and the progress bar.
    home_ = OuterTopLeftOnScreen(MainForm.outer);
    move(home_);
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
    move(home_);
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
