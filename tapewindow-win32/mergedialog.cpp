/*
 * Shows a merge of several passes in two steps. Plan sends a dry run of passes_ through Run; a
 * finished plan fills three lists (the plan's facts, the source stretches and the spans to
 * recapture) and sets planned_, which is the only thing that enables Write. Write asks for an
 * output name through AskOutput and runs the same passes for real. Every result, and every job
 * that never ran, comes back through ShowResult, which ends the running state, sets the bar and
 * status and, after a finished write, reports the file through Merged.
 */
#include "tapewindow-win32/mergedialog.h"

#include "tapewindow/mergeplan.h"
#include "win32/text.h"

#include <commctrl.h>

using tapewindow::RecaptureColumn;
using tapewindow::SourceColumn;
using tapewindow::Text;

namespace {

// The dialog's size and spacing at 96 dpi.
constexpr int Width = 820;
constexpr int Height = 640;
constexpr int Margin = 10;
constexpr int Gap = 6;
constexpr int LineHeight = 20;
constexpr int ButtonWidth = 120;
constexpr int ButtonHeight = 26;

// There is one heading per column in enum order, from 0 up to Count, so each enum must number its
// columns 0 to Count − 1.
template <typename ColumnType> std::vector<std::wstring> Headings(tapewindow::Language language) {
    std::vector<std::wstring> headings;
    for (int c = 0; c < static_cast<int>(ColumnType::Count); ++c) {
        headings.push_back(
            Widen(tapewindow::TextOf(tapewindow::HeadingOf(static_cast<ColumnType>(c)), language)));
    }
    return headings;
}

} // namespace

MergeDialog::MergeDialog(HWND owner, tapewindow::Language language, std::vector<std::string> passes)
    : JobDialog(owner, language, Widen(tapewindow::TextOf(Text::Merge, language)), Width, Height,
                {ProgressBar, Status, StopButton, CloseButton}),
      passes_(std::move(passes)) {
    // The facts list holds label and value pairs, so its two columns are untitled and its header
    // is hidden.
    List(Facts, {L"", L""});
    ::SetWindowLongPtrW(Item(Facts), GWL_STYLE,
                        ::GetWindowLongPtrW(Item(Facts), GWL_STYLE) | LVS_NOCOLUMNHEADER);
    Label(SourcesLabel, TextOf(Text::MergeSources));
    List(Sources, Headings<SourceColumn>(language));
    Label(SourcesMore, L"");
    Label(RecaptureLabel, TextOf(Text::MergeRecapture));
    List(Recapture, Headings<RecaptureColumn>(language));
    Progress(ProgressBar);
    Label(Status, L"");
    Button(WriteButton, Text::MergeWrite, BS_DEFPUSHBUTTON);
    Button(StopButton, Text::Stop);
    Button(CloseButton, Text::Close);
    // Before any plan, Write is disabled (planned_ is false) and so is Stop.
    SetRunning(false);
}

void MergeDialog::LayOut(int width, int height) {
    // The layout works upward from the bottom edge. At 96 dpi in 820×640: bottom = 604, status =
    // 578, progress = 556, lists = 556 − 10 − 104 − 12 = 430, facts = 122, sources = 184, and the
    // recapture list takes 556 − 6 − 388 = 162.
    const int m = Px(Margin);
    const int gap = Px(Gap);
    const int line = Px(LineHeight);
    const int inner = width - 2 * m;
    const int buttons = Px(ButtonHeight);
    const int bottom = height - m - buttons;
    const int status = bottom - gap - line;
    const int progress = status - gap - Px(16);
    // The three lists share what the labels leave, 2 : 3 : 2 as the Qt dialog's.
    const int lists = std::max(progress - m - 4 * (line + gap) - 2 * gap, 3 * line);
    int y = m;
    Move(Item(Facts), m, y, inner, lists * 2 / 7);
    y += lists * 2 / 7 + gap;
    Move(Item(SourcesLabel), m, y, inner, line);
    y += line;
    Move(Item(Sources), m, y, inner, lists * 3 / 7);
    y += lists * 3 / 7;
    Move(Item(SourcesMore), m, y, inner, line);
    y += line + gap;
    Move(Item(RecaptureLabel), m, y, inner, line);
    y += line;
    Move(Item(Recapture), m, y, inner, std::max(progress - gap - y, line));
    Move(Item(ProgressBar), m, progress, inner, Px(16));
    Move(Item(Status), m, status, inner, line);
    const int w = Px(ButtonWidth);
    int x = width - m;
    // The buttons are placed from the right margin leftward: Close is rightmost, then Stop, then
    // Write.
    for (int id : {CloseButton, StopButton, WriteButton}) {
        x -= w;
        Move(Item(id), x, bottom, w, buttons);
        x -= gap;
    }
}

void MergeDialog::Plan() {
    MergeRequest plan;
    plan.passes = passes_;
    plan.dryRun = true;
    Start(plan);
}

void MergeDialog::Write() {
    // Write is ignored while a job runs, before a plan has finished, or when no AskOutput is set.
    if (Running() || !planned_ || !AskOutput) {
        return;
    }
    // The default name comes from the first pass, so passes_ is expected to be non-empty.
    const std::wstring output = AskOutput(Widen(tapewindow::DefaultMergeName(passes_.front())));
    // An empty answer means the name dialog was cancelled.
    if (output.empty()) {
        return;
    }
    MergeRequest request;
    request.passes = passes_;
    request.output = Narrow(output);
    // The save dialog has asked whether to replace a file of that name.
    request.force = ::GetFileAttributesW(output.c_str()) != INVALID_FILE_ATTRIBUTES;
    Start(request);
}

void MergeDialog::Start(const MergeRequest& request) {
    // BeginJob comes before Run, so the controls are set for a running job before the worker has
    // the request.
    BeginJob();
    Run(request);
}

void MergeDialog::EnableControls(bool running) {
    ::EnableWindow(Item(WriteButton), !running && planned_ ? TRUE : FALSE);
}

void MergeDialog::ShowPlan(const tapewindow::MergeJobResult& result) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& [label, value] : tapewindow::PlanFacts(result.summary, language_)) {
        rows.push_back({label, value});
    }
    FillList(Item(Facts), rows);
    rows.clear();
    for (const SourceStretch& stretch : result.sources) {
        std::vector<std::string>& cells = rows.emplace_back();
        for (int c = 0; c < static_cast<int>(SourceColumn::Count); ++c) {
            cells.push_back(
                tapewindow::SourceCell(stretch, result.summary, static_cast<SourceColumn>(c)));
        }
    }
    FillList(Item(Sources), rows);
    // Example: 250 stretches in all with 200 listed shows the MergeMore text followed by 50.
    const auto more = result.sourcesTotal - static_cast<std::int64_t>(result.sources.size());
    ::SetWindowTextW(Item(SourcesMore),
                     more > 0 ? (TextOf(Text::MergeMore) + L" " + std::to_wstring(more)).c_str()
                              : L"");
    rows.clear();
    for (const RecaptureSpan& span : result.summary.recapture) {
        std::vector<std::string>& cells = rows.emplace_back();
        for (int c = 0; c < static_cast<int>(RecaptureColumn::Count); ++c) {
            cells.push_back(tapewindow::RecaptureCell(span, static_cast<RecaptureColumn>(c)));
        }
    }
    FillList(Item(Recapture), rows);
    ::SetWindowTextW(Item(RecaptureLabel),
                     (TextOf(Text::MergeRecapture) +
                      (rows.empty() ? L" " + TextOf(Text::MergeNothingToRecapture) : L""))
                         .c_str());
}

void MergeDialog::ShowResult(const tapewindow::MergeJobResult& result) {
    const std::string failure = tapewindow::FailureText(result.job, language_);
    // Only a dry run that finished fills the lists and enables Write; a failed plan leaves
    // planned_ as it was.
    if (result.dryRun && result.job.Done()) {
        planned_ = true;
        ShowPlan(result);
    }
    // This comes after planned_ is set, so EnableControls already sees the new plan.
    SetRunning(false);
    // A plan wrote nothing: a full bar would say the tape was written.
    if (result.job.Done()) {
        ::SendMessageW(Item(ProgressBar), PBM_SETPOS, result.dryRun ? 0 : 100, 0);
    }
    ::SetWindowTextW(Item(Status), Widen(failure).c_str());
    if (!result.dryRun) {
        // The failure text set just above is replaced by the written path only after a write that
        // finished.
        if (result.job.Done()) {
            ::SetWindowTextW(Item(Status),
                             (TextOf(Text::MergeWritten) + L" " + Widen(result.output)).c_str());
            if (Merged) {
                Merged(result.output);
            }
        }
    }
}

void MergeDialog::NotRun(const tapewindow::JobResult& job) {
    // A job stopped before it started goes through ShowResult like any other result, which ends
    // the running state.
    tapewindow::MergeJobResult result;
    result.job = job;
    ShowResult(result);
}

void MergeDialog::OnClick(int id) {
    if (id == WriteButton) {
        Write();
    }
}
