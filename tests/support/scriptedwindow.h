#pragma once

#include "run/fileservices.h"
#include "run/runwindow.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A stand-in for the main window: options set by the test, dialogs answered from queues,
// everything the run asks for recorded in order.
class ScriptedWindow : public RunWindow {
public:
    // Options.
    std::string fileName;
    std::string startTC = "00:00:00:00";
    bool tcCorrect = false;
    AspectChoice aspect = AspectChoice::Unchanged;
    bool inplace = false;
    bool restore = false;
    bool ffmpegTimecode = false; // the command line's option; the window has none

    // Answers: a save dialog answer is the name chosen, or nullopt for Cancel; when the queue
    // is empty the dialog is cancelled. Warnings are answered OK when their queue is empty.
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<bool> warningAnswers;
    // Called at each event processing with its number (from 1): a test cancels or closes here.
    std::function<void(int)> onProcessMessages;

    // What the run did.
    std::vector<std::string> log;        // dialogs and termination, in order
    std::vector<std::string> errors;     // error dialog texts
    std::vector<std::string> warnings;   // warning dialog texts
    std::vector<std::string> labels;     // every LabelFrameNum text
    std::vector<std::int64_t> positions; // every ProgressBar1 position
    std::map<Control, bool> enabled;
    std::string caption = "нАчать";
    RunState tag = rsIdle;
    bool progressVisible = true;
    std::string saveFileName;
    std::string saveInitialDir;
    int saveDialogShown = 0;
    int processMessagesCount = 0;
    bool terminated = false;

    // A click on the Start button: what the real button does.
    void ClickStart();
    void ClickStart(FileServices& files);
    std::string label() const { return labels.empty() ? "LabelFrameNum" : labels.back(); }
    bool AllIdle() const; // every control enabled as after a run, the tag rsIdle

    std::string EditFileNameText() override { return fileName; }
    std::string MaskEditStartTCText() override { return startTC; }
    bool CheckBoxTCcorrectChecked() override { return tcCorrect; }
    AspectChoice AspectRadioChoice() override { return aspect; }
    bool CheckBoxInplaceChecked() override { return inplace; }
    bool CheckBoxRestoreChecked() override { return restore; }
    bool FfmpegTimecode() override { return ffmpegTimecode; }
    void SetEnabled(Control control, bool on) override { enabled[control] = on; }
    void SetButtonStartCaption(std::string_view text) override { caption = text; }
    RunState ButtonStartTag() override { return tag; }
    void SetButtonStartTag(RunState state) override { tag = state; }
    void SetSaveDialogFileName(const std::string& name) override { saveFileName = name; }
    void SetSaveDialogInitialDir(const std::string& folder) override { saveInitialDir = folder; }
    bool ExecuteSaveDialog() override;
    std::string SaveDialogFileName() override { return saveFileName; }
    bool WarningOkCancel(std::string_view text) override;
    void Error(std::string_view text) override;
    void SetLabelFrameNum(std::string_view text) override { labels.emplace_back(text); }
    void SetProgressBarVisible(bool visible) override { progressVisible = visible; }
    void SetProgressBarPosition(std::int64_t position) override { positions.push_back(position); }
    void ProcessMessages() override;
    void Terminate() override;
};
