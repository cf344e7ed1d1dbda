#pragma once

#include "run/runwindow.h"

#include <QElapsedTimer>

#include <string>

class TFormMain;
class QWidget;

// The main window as a run sees it. The run reports every step, thousands of times a second
// on a fast disk, so the frame label is redrawn at most once per DV frame period (40 ms) and a
// widget is touched only when its value changes; the last text always reaches the label.
class FormRunWindow final : public RunWindow {
public:
    explicit FormRunWindow(TFormMain& form);

    // Shows the latest label text if it is not on screen yet.
    void FlushLabel();

    std::string EditFileNameText() override;
    std::string MaskEditStartTCText() override;
    bool CheckBoxTCcorrectChecked() override;
    AspectChoice AspectRadioChoice() override;
    bool CheckBoxInplaceChecked() override;
    bool CheckBoxRestoreChecked() override;
    void SetEnabled(Control control, bool enabled) override;
    void SetButtonStartCaption(std::string_view caption) override;
    RunState ButtonStartTag() override;
    void SetButtonStartTag(RunState state) override;
    void SetSaveDialogFileName(const std::string& name) override;
    void SetSaveDialogInitialDir(const std::string& folder) override;
    bool ExecuteSaveDialog() override;
    std::string SaveDialogFileName() override;
    bool WarningOkCancel(std::string_view text) override;
    void Error(std::string_view text) override;
    void SetLabelFrameNum(std::string_view caption) override;
    void SetProgressBarVisible(bool visible) override;
    void SetProgressBarPosition(std::int64_t position) override;
    void ProcessMessages() override;
    void Terminate() override;

private:
    QWidget* ControlWidget(Control control) const;

    TFormMain& form_;
    std::string label_;
    bool labelShown_ = true;
    QElapsedTimer labelShownAt_;
};
