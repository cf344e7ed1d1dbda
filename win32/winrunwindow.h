#pragma once

#include "run/runwindow.h"

#include <windows.h>

#include <string>

class TFormMain;

// The main window as a run sees it. The run reports every step, thousands of times a second
// on a fast disk, so the frame label and the progress bar are redrawn at most once per DV
// frame period (40 ms) and only when their value changed; the last value always reaches them.
class WinRunWindow final : public RunWindow {
public:
    explicit WinRunWindow(TFormMain& form);

    // Shows the latest label text and progress if they are not on screen yet.
    void FlushDisplay();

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
    std::string Text(Control control) const;
    bool Checked(Control control) const;
    void FlushWhenDue();

    TFormMain& form_;
    std::string label_;
    int progress_ = 0;
    int progressShown_ = 0;
    bool labelPending_ = false; // label_ not on screen yet
    bool progressPending_ = false;
    ULONGLONG shownAt_ = 0;
};
