#pragma once

#include "tapewindow-win32/jobdialog.h"
#include "tapewindow/fixform.h"
#include "tapewindow/fixjob.h"
#include "win32/maskedit.h"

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
    ~FixDialog() override;

    tapewindow::FixChoices Choices() const;
    void Start();
    void FileStarted(std::size_t index);
    void FileDone(std::size_t index, const tapewindow::FixFileOutcome& outcome);
    // The batch ended; `job` says why none of it ran where it did not.
    void Finished(const tapewindow::JobResult& job);
    void NotRun(const tapewindow::JobResult& job) override { Finished(job); }

    std::function<void(const tapewindow::FixJobRequest&)> Run; // to the worker, through the window

protected:
    void OnClick(int id) override;
    void EnableControls(bool running) override;
    void LayOut(int width, int height) override;

private:
    bool Checked(int id) const;

    std::vector<std::string> inputs_;
    FixRequest request_; // of the batch running
    MaskEdit timecode_;  // the timecode typed place by place, as the first window's
};
