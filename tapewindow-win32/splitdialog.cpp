/*
 * Builds and drives the split dialog. The constructor creates the rule checkboxes, the
 * shortest-take, names and folder fields, the parts list, the progress bar, the status and the
 * buttons, and LayOut stacks them from the top at the current dpi. A click on Preview or Write
 * goes through Start, which reads the form with Choices and hands a dry-run or writing request to
 * Run. The window sends the outcome back to ShowResult, which fills the parts list and the status.
 * Picking a folder previews again at once, and EnableControls locks every input while a job runs.
 */
#include "tapewindow-win32/splitdialog.h"

#include "run/filenames.h"
#include "win32/text.h"

#include <commctrl.h>

#include <charconv>

using tapewindow::PartColumn;
using tapewindow::Text;

namespace {

// One column for each PartColumn value before Count. Headings and ShowResult both walk this range,
// so heading c and cell c always describe the same column.
constexpr int PartColumns = static_cast<int>(PartColumn::Count);
// The dialog's size and spacing at 96 dpi.
constexpr int Width = 760;
constexpr int Height = 520;
constexpr int Margin = 10;
constexpr int Gap = 6;
constexpr int LineHeight = 22;
constexpr int LabelWidth = 220;
constexpr int ButtonWidth = 120;
constexpr int ButtonHeight = 26;

// The headings in PartColumn order, each turned into the dialog's language.
std::vector<std::wstring> Headings(tapewindow::Language language) {
    std::vector<std::wstring> headings;
    for (int c = 0; c < PartColumns; ++c) {
        headings.push_back(
            Widen(tapewindow::TextOf(tapewindow::HeadingOf(static_cast<PartColumn>(c)), language)));
    }
    return headings;
}

// The split caption in the dialog's language, a space, and then what ExtractFileName gives for the
// input path.
std::wstring DialogTitle(tapewindow::Language language, const std::string& input) {
    return Widen(std::string(tapewindow::TextOf(Text::Split, language)) + " " +
                 ExtractFileName(input));
}

} // namespace

SplitDialog::SplitDialog(HWND owner, tapewindow::Language language, std::string input)
    : JobDialog(owner, language, DialogTitle(language, input), Width, Height,
                {ProgressBar, Status, StopButton, CloseButton}),
      input_(std::move(input)) {
    // A box paints only its frame and caption: left out of the dialog's clipping, so that the
    // dialog paints inside it rather than leaving it black.
    HWND box = Button(RulesBox, Text::SplitRules, BS_GROUPBOX);
    ::SetWindowLongPtrW(box, GWL_EXSTYLE,
                        ::GetWindowLongPtrW(box, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    // Each rule's checkbox takes id FirstRule + i. These ids must stay below RulesBox (110), so
    // the ten ids between them hold at most ten rules.
    for (std::size_t i = 0; i < tapewindow::CutRules.size(); ++i) {
        HWND rule =
            Button(FirstRule + static_cast<int>(i), tapewindow::CutRules[i].text, BS_AUTOCHECKBOX);
        ::SendMessageW(rule, BM_SETCHECK, BST_CHECKED, 0); // --at's default: every rule
    }
    Label(ShortestLabel, TextOf(Text::SplitShortest));
    // Only digits can be typed here. Choices still falls back to 1 when the field is empty or
    // zero.
    Edit(Shortest, L"1", ES_NUMBER | ES_AUTOHSCROLL);
    Label(NamesLabel, TextOf(Text::SplitNames));
    Edit(Names, Widen(DefaultPartTemplate));
    Label(FolderLabel, TextOf(Text::SplitFolder));
    // The folder starts empty, and the cue banner shows in grey for as long as it stays empty.
    Edit(Folder, L"");
    ::SendMessageW(Item(Folder), EM_SETCUEBANNER, TRUE,
                   reinterpret_cast<LPARAM>(TextOf(Text::SplitFolderBeside).c_str()));
    Button(Choose, Text::Choose);
    List(Parts, Headings(language));
    Progress(ProgressBar);
    Label(Status, L"");
    Button(PreviewButton, Text::Preview);
    // The default push button, so Write rather than Preview is the dialog's default action.
    Button(WriteButton, Text::SplitWrite, BS_DEFPUSHBUTTON);
    Button(StopButton, Text::Stop);
    Button(CloseButton, Text::Close);
    // Starts in the idle state, before any job has begun.
    SetRunning(false);
}

void SplitDialog::LayOut(int width, int height) {
    // Every length below is written at 96 dpi and scaled by Px to the dialog's dpi.
    const int m = Px(Margin);
    const int gap = Px(Gap);
    const int line = Px(LineHeight);
    const int inner = width - 2 * m;
    int y = m;
    const int rules = static_cast<int>(tapewindow::CutRules.size());
    // The group box of the rules: its caption, then a line for each rule.
    Move(Item(RulesBox), m, y, inner, line * (rules + 1) + gap);
    for (int i = 0; i < rules; ++i) {
        Move(Item(FirstRule + i), m + Px(12), y + line * (i + 1) - Px(4), inner - Px(24), line);
    }
    // Past the box, plus a gap on each side, before the three fields.
    y += line * (rules + 1) + 2 * gap;
    const int label = Px(LabelWidth);
    const int choose = Px(ButtonWidth);
    // Each field's label is taken as the id one below it (ShortestLabel, NamesLabel and
    // FolderLabel in the enum). Reordering the enum would move the wrong controls.
    for (int id : {Shortest, Names, Folder}) {
        Move(Item(id - 1), m, y + Px(3), label - gap, line); // its label
        // The folder's field leaves room for Choose on its right. The shortest-take field is a
        // fixed 100 px wide.
        const int edit = id == Folder ? inner - label - choose - gap : inner - label;
        Move(Item(id), m + label, y, id == Shortest ? Px(100) : edit, line);
        y += line + gap;
    }
    // After the loop, y lies one line and one gap below the folder row. Stepping back by that puts
    // Choose on the folder's line, 2 px higher and 4 px taller than the field.
    Move(Item(Choose), width - m - choose, y - line - gap - Px(2), choose, line + Px(4));
    const int buttons = Px(ButtonHeight);
    // The bottom strip is laid out from the window's edge upward: the buttons, then the status
    // line, then a 16 px progress bar.
    const int bottom = height - m - buttons;
    const int status = bottom - gap - line;
    const int progress = status - gap - Px(16);
    // The parts list takes whatever height is left between the fields and the progress bar. It
    // never drops below one line, even in a very short window.
    Move(Item(Parts), m, y, inner, std::max(progress - gap - y, line));
    Move(Item(ProgressBar), m, progress, inner, Px(16));
    Move(Item(Status), m, status, inner, line);
    const int w = Px(ButtonWidth);
    Move(Item(PreviewButton), m, bottom, w, buttons);
    int x = width - m;
    // Placed right to left: Close at the edge, then Stop, then Write, with a gap between them.
    // Preview stands alone at the left.
    for (int id : {CloseButton, StopButton, WriteButton}) {
        x -= w;
        Move(Item(id), x, bottom, w, buttons);
        x -= gap;
    }
}

tapewindow::SplitChoices SplitDialog::Choices() const {
    tapewindow::SplitChoices c;
    // No rule checked leaves at as 0. Each checked rule adds its reason bit.
    c.at = 0;
    for (std::size_t i = 0; i < tapewindow::CutRules.size(); ++i) {
        if (::SendMessageW(Item(FirstRule + static_cast<int>(i)), BM_GETCHECK, 0, 0) ==
            BST_CHECKED) {
            c.at |= tapewindow::CutRules[i].reason;
        }
    }
    const std::string shortest = Narrow(WindowText(Item(Shortest)));
    std::int64_t frames = 0;
    const auto [end, error] =
        std::from_chars(shortest.data(), shortest.data() + shortest.size(), frames);
    // The field counts only when all of it parses as a positive number: "12" gives 12, while "",
    // "0", "12a" or a number too large for int64 give 1.
    c.minFrames =
        error == std::errc() && end == shortest.data() + shortest.size() && frames > 0 ? frames : 1;
    c.pattern = Narrow(WindowText(Item(Names)));
    c.folder = Narrow(WindowText(Item(Folder)));
    return c;
}

// A second click while a job runs is ignored. dryRun_ is set before the request goes out, so
// ShowResult knows whether the result it gets came from a preview.
void SplitDialog::Start(bool dryRun) {
    if (Running()) {
        return;
    }
    dryRun_ = dryRun;
    BeginJob();
    Run(tapewindow::SplitRequestOf(input_, Choices(), dryRun));
}

void SplitDialog::EnableControls(bool running) {
    // Every input and both start buttons are disabled while a job runs and enabled otherwise.
    for (int id : {PreviewButton, WriteButton, Choose, Names, Folder, Shortest}) {
        ::EnableWindow(Item(id), running ? FALSE : TRUE);
    }
    for (std::size_t i = 0; i < tapewindow::CutRules.size(); ++i) {
        ::EnableWindow(Item(FirstRule + static_cast<int>(i)), running ? FALSE : TRUE);
    }
}

void SplitDialog::ShowResult(const tapewindow::SplitJobResult& result) {
    // Back to idle first, whether the job finished, failed or never ran.
    SetRunning(false);
    std::vector<std::vector<std::string>> rows;
    // One row per planned part. An empty parts list, as NotRun passes, simply clears the list.
    for (const SplitPart& part : result.parts) {
        std::vector<std::string>& cells = rows.emplace_back();
        for (int c = 0; c < PartColumns; ++c) {
            cells.push_back(tapewindow::PartCell(part, static_cast<PartColumn>(c)));
        }
    }
    FillList(Item(Parts), rows);
    const std::string failure = tapewindow::FailureText(result.job, language_);
    // A preview wrote nothing: a full bar would say the takes were written.
    if (result.job.Done()) {
        ::SendMessageW(Item(ProgressBar), PBM_SETPOS, dryRun_ ? 0 : 100, 0);
    }
    // A failure always wins over the count. A finished preview leaves the status as it was. A
    // write of 3 parts shows the SplitWritten text followed by " 3".
    if (!failure.empty()) {
        ::SetWindowTextW(Item(Status), Widen(failure).c_str());
    } else if (!dryRun_) {
        ::SetWindowTextW(
            Item(Status),
            (TextOf(Text::SplitWritten) + L" " + std::to_wstring(result.parts.size())).c_str());
    }
}

void SplitDialog::OnClick(int id) {
    switch (id) {
    case Choose: {
        // Without an AskFolder, or after a cancel, the answer is empty and nothing changes. A
        // chosen folder fills the field and previews again with it.
        const std::wstring folder = AskFolder ? AskFolder() : std::wstring();
        if (!folder.empty()) {
            ::SetWindowTextW(Item(Folder), folder.c_str());
            Preview();
        }
        break;
    }
    case PreviewButton:
        Preview();
        break;
    case WriteButton:
        Start(false);
        break;
    default:
        break;
    }
}
