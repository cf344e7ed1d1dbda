#pragma once

#include "run/runstate.h"
#include "run/systemfileservices.h"

#include <QPoint>
#include <QScrollArea>
#include <QStringList>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QPushButton;
class QSessionManager;
class RunWindow;
class FormRunWindow;
class TMaskEdit;
class TOpenDialog;
class TSaveDialog;
class TStartButton;

// The program's one window. The controls keep their places whatever the window's size; a
// window made smaller than them scrolls.
class TFormMain : public QScrollArea {
    Q_OBJECT

public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    // The components, in the order they are created.
    QLabel* LabelFrameNum;
    TStartButton* ButtonStart;
    QGroupBox* GroupBoxAR;
    QRadioButton* RadioButtonARnone;
    QRadioButton* RadioButtonARnormal;
    QRadioButton* RadioButtonARwide;
    QCheckBox* CheckBoxInplace;
    QProgressBar* ProgressBar1;
    QLineEdit* EditFileName;
    QGroupBox* GroupBoxTC;
    QLabel* Label2;
    TMaskEdit* MaskEditStartTC;
    QCheckBox* CheckBoxTCcorrect;
    QPushButton* ButtonOpenFile;
    QCheckBox* CheckBoxRestore;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;

    // The area the controls are placed in.
    QWidget* ClientArea() const { return client_; }
    // What a run sees of the window.
    RunWindow& AsRunWindow();
    RunState State() const;
    void SetState(RunState state);

    // Opens the window where it belongs, with its outer size, frame included: at its designed
    // place, moved only as far as it takes to be whole on the screen.
    void ShowAtHome();
    // Dropped files name the input, the last one staying; nothing while a run is in progress.
    void DropFiles(const QStringList& names);
    // Whether the window may close now; during a run it asks the run to stop instead.
    bool FormCloseQuery();

public slots:
    void ButtonStartClick();
    void CheckBoxRestoreClick();
    void ButtonOpenFileClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void CreateComponents();
    void SetTabOrder();
    void FormCreate();
    // A close attempt or a session end: true when the program may end.
    bool CloseAttempt();
#if QT_CONFIG(sessionmanager)
    void CommitData(QSessionManager& manager);
#endif
    void FitOuterSize();

    QWidget* client_;
    std::unique_ptr<FormRunWindow> runWindow_;
    SystemFileServices files_;
    bool outerSizeFitted_ = false;
    QPoint home_; // the outer top-left, the designed one fitted to the screen
};
