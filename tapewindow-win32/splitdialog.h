#pragma once

#include "tapewindow-win32/jobdialog.h"
#include "tapewindow/splitform.h"
#include "tapewindow/splitjob.h"

#include <functional>
#include <string>

// "Split into takes…" in the system's controls: the cut rules, the shortest take, the names
// and the folder; the parts a dry run plans, shown before anything is written; then the split,
// with its progress and a way to stop it. The window runs what it asks on its worker and
// hands back the results.
class SplitDialog : public JobDialog {
public:
    // The controls' ids, for the window's tests as for the dialog.
    enum Id {
        FirstRule = 100, // then one for each of the cut rules
        RulesBox = 110,
        ShortestLabel,
        Shortest,
        NamesLabel,
        Names,
        FolderLabel,
        Folder,
        Choose,
        Parts,
        ProgressBar,
        Status,
        PreviewButton,
        WriteButton,
        StopButton,
        CloseButton,
    };

    SplitDialog(HWND owner, tapewindow::Language language, std::string input);

    tapewindow::SplitChoices Choices() const;
    void Preview() { Start(true); }
    void ShowResult(const tapewindow::SplitJobResult& result);
    void NotRun(const tapewindow::JobResult& job) override { ShowResult({job, {}}); }

    std::function<void(const SplitRequest&)> Run; // to the worker, through the window
    std::function<std::wstring()> AskFolder;      // empty: not now

protected:
    void OnClick(int id) override;
    void EnableControls(bool running) override;
    void LayOut(int width, int height) override;

private:
    void Start(bool dryRun);

    std::string input_;
    bool dryRun_ = true;
};
