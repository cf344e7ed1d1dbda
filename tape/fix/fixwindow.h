#pragma once

#include "run/runwindow.h"
#include "tape/context.h"
#include "tape/fix/fixrequest.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A frame of a raw file that failed the frame test.
struct BadFrame {
    std::int64_t frame;
    std::int64_t offset;
};

// Told of a frame that failed the frame test and was patched or written unchanged, as it
// happens: a front end shows it beside its progress.
using BadFrameSeen = std::function<void(const BadFrame&)>;

// The main window without a screen, for one file: its controls read from the request, its
// progress handed to the context, and a stop asked through the context taken as a close of the
// window, so that the run stops after its step and cleans up exactly as when the window is
// closed. It asks nothing: the output is chosen before the run, and a frame that fails the
// frame test is answered as the request's bad-frames choice says.
class FixWindow final : public RunWindow {
public:
    FixWindow(const FixRequest& options, std::string input, const TapeContext& context,
              BadFrameSeen badFrameSeen);

    // What the run said and did.
    const std::string& errorText() const { return errorText_; }
    const std::vector<BadFrame>& badFrames() const { return badFrames_; }
    std::int64_t badFrameCount() const { return badFrameCount_; }
    // The frame the run stopped before (bad frames: stop), if it did.
    bool stoppedAtBadFrame() const { return stoppedAtBadFrame_; }
    const BadFrame& stopFrame() const { return stopFrame_; }
    std::int64_t position() const { return position_; }
    // The run ended on a stop request: the files after this one are not to be started.
    bool terminated() const { return terminated_; }

    std::string EditFileNameText() override { return input_; }
    std::string MaskEditStartTCText() override;
    bool CheckBoxTCcorrectChecked() override { return !options_.timecode.empty(); }
    AspectChoice AspectRadioChoice() override { return options_.aspect; }
    bool CheckBoxInplaceChecked() override { return options_.inPlace; }
    bool CheckBoxRestoreChecked() override { return options_.restore; }
    bool FfmpegTimecode() override { return options_.ffmpegTimecode; }
    std::optional<std::int64_t> RecordingShift() override { return recordingShift_; }
    void SetRecordingShift(std::optional<std::int64_t> shift) { recordingShift_ = shift; }
    void SetEnabled(Control, bool) override {}
    void SetButtonStartCaption(std::string_view) override {}
    RunState ButtonStartTag() override { return tag_; }
    void SetButtonStartTag(RunState state) override { tag_ = state; }
    // The run reaches the save dialog only through the window's own chooser, never here.
    void SetSaveDialogFileName(const std::string&) override {}
    void SetSaveDialogInitialDir(const std::string&) override {}
    bool ExecuteSaveDialog() override { return false; }
    std::string SaveDialogFileName() override { return {}; }
    bool WarningOkCancel(std::string_view) override { return false; }
    void Error(std::string_view text) override { errorText_ = text; }
    FrameTestAnswer FrameTestFailed(std::int64_t frame, std::int64_t offset) override;
    void SetLabelFrameNum(std::string_view) override {}
    void SetProgressBarVisible(bool) override {}
    void SetProgressBarPosition(std::int64_t) override {}
    void StepFinished(std::int64_t position, std::int64_t size, std::int64_t frames) override;
    void ProcessMessages() override;
    void Terminate() override { terminated_ = true; }

private:
    const FixRequest& options_;
    std::string input_;
    const TapeContext& context_;
    BadFrameSeen badFrameSeen_;
    RunState tag_ = rsIdle;
    std::string errorText_;
    std::vector<BadFrame> badFrames_; // kept on request only
    std::int64_t badFrameCount_ = 0;
    bool stoppedAtBadFrame_ = false;
    BadFrame stopFrame_{};
    std::int64_t position_ = 0;
    bool terminated_ = false;
    std::optional<std::int64_t> recordingShift_;
};

// ": frame 12 at byte 1728000 fails the frame test; copied unchanged": what a front end says
// after the input's name of a frame the run went on past.
std::string BadFrameText(const FixRequest& request, const BadFrame& bad);
