#pragma once

#include "tapewindow-win32/jobdialog.h"
#include "tapewindow/mergejob.h"

#include <functional>
#include <string>
#include <vector>

// "Merge as passes of one tape…" in the system's controls: the plan first (the merge's dry
// run: the output's frames, where each stretch comes from, what stays damaged, the re-capture
// list), then the output's name asked and the merge written, with its progress and a way to
// stop it. The window runs what it asks on its worker and hands back the results.
class MergeDialog : public JobDialog {
public:
    enum Id {
        Facts = 200,
        SourcesLabel,
        Sources,
        SourcesMore,
        RecaptureLabel,
        Recapture,
        ProgressBar,
        Status,
        WriteButton,
        StopButton,
        CloseButton,
    };

    MergeDialog(HWND owner, tapewindow::Language language, std::vector<std::string> passes);

    bool Planned() const { return planned_; }
    // Asks for the plan (run by the window once the dialog shows).
    void Plan();
    void ShowResult(const tapewindow::MergeJobResult& result);
    void NotRun(const tapewindow::JobResult& job) override;

    std::function<void(const MergeRequest&)> Run;   // to the worker, through the window
    std::function<void(const std::string&)> Merged; // written: the window lists it
    // The merged file's name, offered the default; empty: not now.
    std::function<std::wstring(const std::wstring&)> AskOutput;

protected:
    void OnClick(int id) override;
    void EnableControls(bool running) override;
    void LayOut(int width, int height) override;

private:
    void Write();
    void Start(const MergeRequest& request);
    void ShowPlan(const tapewindow::MergeJobResult& result);

    std::vector<std::string> passes_;
    bool planned_ = false;
};
