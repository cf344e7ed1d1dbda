#pragma once

#include "run/runwindow.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// The main window as the benchmark plays it: options fixed before the run, the save dialog
// confirmed with `outputName`, and nothing recorded but the last label, so the window costs
// the run nothing and allocates nothing per step.
class HeadlessWindow final : public RunWindow {
public:
    // Every benchmarked run rewrites the timecode and sets 16:9, the heaviest patch.
    HeadlessWindow(std::string input, std::string output)
        : fileName(std::move(input)), outputName(std::move(output)) {}

    std::string fileName;
    std::string outputName;
    bool tcCorrect = true;
    AspectChoice aspect = AspectChoice::Wide16x9;
    bool inplace = false;
    bool restore = false;
    std::optional<std::int64_t> recordingShift; // fix --recording-shift

    // The label at the end of the run.
    std::string_view LastLabel() const { return {label_.data(), labelLength_}; }

    std::string EditFileNameText() override { return fileName; }
    std::string MaskEditStartTCText() override { return "10:00:00:00"; }
    bool CheckBoxTCcorrectChecked() override { return tcCorrect; }
    AspectChoice AspectRadioChoice() override { return aspect; }
    bool CheckBoxInplaceChecked() override { return inplace; }
    bool CheckBoxRestoreChecked() override { return restore; }
    std::optional<std::int64_t> RecordingShift() override { return recordingShift; }
    void SetEnabled(Control, bool) override {}
    void SetButtonStartCaption(std::string_view) override {}
    RunState ButtonStartTag() override { return tag_; }
    void SetButtonStartTag(RunState state) override { tag_ = state; }
    void SetSaveDialogFileName(const std::string&) override {}
    void SetSaveDialogInitialDir(const std::string&) override {}
    bool ExecuteSaveDialog() override { return true; }
    std::string SaveDialogFileName() override { return outputName; }
    bool WarningOkCancel(std::string_view) override { return true; }
    void Error(std::string_view text) override;
    void SetLabelFrameNum(std::string_view caption) override;
    void SetProgressBarVisible(bool) override {}
    void SetProgressBarPosition(std::int64_t) override {}
    void ProcessMessages() override {}
    void Terminate() override {}

private:
    RunState tag_ = rsIdle;
    std::array<char, 128> label_{};
    std::size_t labelLength_ = 0;
};
