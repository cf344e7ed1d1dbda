#pragma once

#include "tapewindow-win32/jobdialog.h"
#include "tapewindow/fixform.h"
#include "tapewindow/fixjob.h"

#include <functional>
#include <string>
#include <vector>

// "Fix…" for the selected files in the system's controls: the command line's fix options,
// then one batch on the window's worker, each file's row showing its result as it ends, with
// progress and a way to stop it.
class FixDialog : public JobDialog {
public:
    // The controls' ids, for the window's tests as for the dialog.
    enum Id {
        SetTimecode = 100,
        Timecode,
        AspectLabel,
        Aspect,
        RecordingLabel,
        Recording,
        RecordingText,
        InPlace,
        FolderLabel,
        Folder,
        BadFramesLabel,
        BadFramesChoice,
        Verify,
        Files,
        ProgressBar,
        Status,
        StartButton,
        StopButton,
        CloseButton,
    };

    FixDialog(HWND owner, tapewindow::Language language, std::vector<std::string> inputs);

    tapewindow::FixChoices Choices() const;
    bool Running() const { return running_; }
    void Start();
    void SetProgress(int percent);
    void FileStarted(std::size_t index);
    void FileDone(std::size_t index, const tapewindow::FixFileOutcome& outcome);
    // The batch ended; `job` says why none of it ran where it did not.
    void Finished(const tapewindow::JobResult& job);

    std::function<void(const tapewindow::FixJobRequest&)> Run; // to the worker, through the window
    std::function<void()> StopRequested;

protected:
    void OnCommand(int id, int code) override;
    bool OnClose() override;
    void LayOut(int width, int height) override;

private:
    void SetRunning(bool running);
    bool Checked(int id) const;

    std::vector<std::string> inputs_;
    FixRequest request_; // of the batch running
    bool running_ = false;
};
