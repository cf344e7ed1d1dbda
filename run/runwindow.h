#pragma once

#include "engine/framepatch.h"
#include "run/runstate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The controls of the main window that a run uses.
enum class Control {
    ButtonStart,
    EditFileName,
    ButtonOpenFile,
    CheckBoxTCcorrect,
    MaskEditStartTC,
    RadioButtonARnone,
    RadioButtonARnormal,
    RadioButtonARwide,
    CheckBoxInplace,
    CheckBoxRestore,
};

// What the run does with a whole frame of a raw file that fails the frame test.
enum class FrameTestAnswer {
    Patch,     // patched wherever its blocks say subcode or VAUX, and written
    Unchanged, // written as it was read in a copy, left alone in place; the run goes on
    Stop,      // the run stops before the frame is written, as after a cancel
};

// What a run needs of the main window, in the window's own terms. The window implements it;
// tests script it. Texts are UTF-8.
class RunWindow {
public:
    virtual ~RunWindow() = default;

    // Options and input, read from the controls.
    virtual std::string EditFileNameText() = 0;
    virtual std::string MaskEditStartTCText() = 0;
    virtual bool CheckBoxTCcorrectChecked() = 0;
    virtual AspectChoice AspectRadioChoice() = 0;
    virtual bool CheckBoxInplaceChecked() = 0;
    virtual bool CheckBoxRestoreChecked() = 0;
    // With the timecode rewritten, also write it into SSYB 0 of every subcode block, where
    // ffmpeg reads it. The window has no such control: only the command line asks for it.
    virtual bool FfmpegTimecode() { return false; }
    // Seconds to move every frame's recording date and time by, or none to leave them. The
    // window has no such control either.
    virtual std::optional<std::int64_t> RecordingShift() { return std::nullopt; }

    virtual void SetEnabled(Control control, bool enabled) = 0;

    // ButtonStart: its caption, and its tag holding the run state.
    virtual void SetButtonStartCaption(std::string_view caption) = 0;
    virtual RunState ButtonStartTag() = 0;
    virtual void SetButtonStartTag(RunState state) = 0;

    // SaveDialog1: preset, show (true when confirmed), read back the chosen name.
    virtual void SetSaveDialogFileName(const std::string& name) = 0;
    virtual void SetSaveDialogInitialDir(const std::string& folder) = 0;
    virtual bool ExecuteSaveDialog() = 0;
    virtual std::string SaveDialogFileName() = 0;

    // Modal message dialogs: a warning with OK (true) and Cancel, an error with OK.
    virtual bool WarningOkCancel(std::string_view text) = 0;
    virtual void Error(std::string_view text) = 0;

    // A whole frame of a raw file that fails the frame test, at `offset`: the window says
    // "Ошибка в DV" in its own modal dialog; the frame is patched and written all the same.
    // A front end that runs unattended may answer otherwise.
    virtual FrameTestAnswer FrameTestFailed(std::int64_t frame, std::int64_t offset) {
        (void)frame;
        (void)offset;
        Error("Ошибка в DV");
        return FrameTestAnswer::Patch;
    }

    virtual void SetLabelFrameNum(std::string_view caption) = 0;
    virtual void SetProgressBarVisible(bool visible) = 0;
    // Percent of the input covered; may exceed 100 on the last step, the bar shows at most full.
    virtual void SetProgressBarPosition(std::int64_t position) = 0;

    // The end of every step of a pass: input bytes covered so far (may pass `size` on the last
    // step) and frames handled. The window shows these through the label and the bar; a
    // front end that reports more (speed, time left) takes them here.
    virtual void StepFinished(std::int64_t position, std::int64_t size, std::int64_t frames) {
        (void)position;
        (void)size;
        (void)frames;
    }

    // Let the window handle its pending events: the user reaches a run only through this.
    virtual void ProcessMessages() = 0;
    // Ask the application to end once the current handler has returned.
    virtual void Terminate() = 0;
};
