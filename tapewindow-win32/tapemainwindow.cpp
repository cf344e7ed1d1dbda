/*
 * Runs the main tape window. It keeps a list of files examined one at a time on a background
 * worker, shows the selected file's timeline and takes, and offers actions that either ask the
 * worker directly (the report) or open one job dialog at a time (split, merge, fix). The worker
 * posts its results as messages. Handle turns each into a call that frees the worker (Finished,
 * busyId_ back to 0) and then lets StartNext choose the next work, where a queued dialog job goes
 * before the next waiting file. busyId_ holds the row id being worked on, or JobId for a dialog
 * job. The pointers that messages carry are owned here once received. closing_ keeps late results
 * off the screen once a close has begun.
 */
#include "tapewindow-win32/tapemainwindow.h"

#include "tapewindow-win32/thumbnailbitmap.h"

#include "tapewindow-win32/timelinecontrol.h"
#include "tapewindow/reportjob.h"
#include "win32/dpi.h"
#include "win32/text.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <utility>

using tapewindow::Column;
using tapewindow::TapeControl;
using tapewindow::TapeControlKind;
using tapewindow::Text;

namespace {

// Registered in the constructor and named again when the window is created.
constexpr const wchar_t* WindowClass = L"ReeltuneTape";
// WS_CLIPCHILDREN keeps the window's own painting off its controls. The same style goes to
// FrameAround, so the frame sizes computed here match the real window.
constexpr DWORD WindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int Columns = static_cast<int>(Column::Count);
// Around a column's heading, at 96 dpi: the header's own margins.
constexpr int HeadingPadding = 16;
// The id the dialogs' jobs (splits, merges) report under: no row's, which count from 1.
constexpr int JobId = -1;
// Room for the names of many files chosen at once.
constexpr std::size_t ChosenNamesRoom = 1 << 20;

// Dereferences the lookup, so the name must be one the form defines. It is used only with fixed
// names in OnCommand.
const TapeControl& Named(std::string_view name) {
    return *tapewindow::FindTapeControl(name);
}

// A control's place in controls_. This holds only while the ids follow the order in which
// CreateControls pushes the handles.
std::size_t RowOf(const TapeControl& control) {
    return static_cast<std::size_t>(tapewindow::TapeControlId(control) -
                                    tapewindow::FirstTapeControlId);
}

void AddColumns(HWND list, const std::vector<std::wstring>& headings) {
    // Column c is inserted at index c as subitem c, with a starting width of 80 px that FitColumns
    // later replaces.
    for (std::size_t c = 0; c < headings.size(); ++c) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(headings[c].c_str());
        column.cx = 80;
        column.iSubItem = static_cast<int>(c);
        ::SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
}

// Column 0 is the item's own label, and higher columns are its subitems.
void SetCell(HWND list, int row, int column, const std::wstring& text) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    ::SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
}

// A row's picture is its place in the list's images, or none.
void InsertRow(HWND list, int row, int image = I_IMAGENONE) {
    // The row starts with an empty label; SetCell fills every cell afterwards.
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(L"");
    item.iImage = image;
    ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// The names a multiple choice of the open dialog hands back: the folder, then each name in
// it, all ended by NUL; a single choice is the whole name.
std::vector<std::wstring> ChosenNames(const wchar_t* names) {
    std::vector<std::wstring> parts;
    // The buffer ends with two NULs, and each step skips one name and its NUL. "C:\d", "a.dv",
    // "b.dv" give C:\d\a.dv and C:\d\b.dv. A single "C:\d\a.dv" comes back as it is, and an empty
    // buffer gives no names.
    for (const wchar_t* p = names; *p != L'\0'; p += parts.back().size() + 1) {
        parts.emplace_back(p);
    }
    if (parts.size() <= 1) {
        return parts;
    }
    std::vector<std::wstring> files;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        files.push_back(parts[0] + L"\\" + parts[i]);
    }
    return files;
}

} // namespace

// The user's interface language as a locale name. If that conversion fails, the default locale's
// name is used instead, then mapped by LanguageOfLocale.
tapewindow::Language UserLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const LCID locale = MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (::LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) == 0) {
        ::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    }
    return tapewindow::LanguageOfLocale(Narrow(name));
}

std::vector<std::string> CommandLinePaths(const wchar_t* commandLine) {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(commandLine, &count);
    std::vector<std::string> paths;
    // Argument 0 is the program itself, so it is skipped. A failed split of the command line
    // yields no paths.
    for (int i = 1; arguments != nullptr && i < count; ++i) {
        paths.push_back(Narrow(arguments[i]));
    }
    ::LocalFree(arguments);
    return paths;
}

// Registers both window classes, sets the Ask hooks, creates the window, attaches the worker to
// it, and builds and sizes the controls for the window's dpi.
TapeMainWindow::TapeMainWindow(HINSTANCE instance, tapewindow::Language language)
    : language_(language) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = Procedure;
    type.hInstance = instance;
    type.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    type.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = WindowClass;
    ::RegisterClassExW(&type);
    TimelineControl::Register(instance);

    // True when the user chooses to stop the work in hand.
    AskClose = [this] {
        // The two answers in the window's own words; a plain question where the system has
        // no task dialog.
        const std::wstring stop = TextOf(Text::CloseDuringWorkStop);
        const std::wstring goOn = TextOf(Text::CloseDuringWorkContinue);
        const std::wstring title = TextOf(Text::Title);
        const std::wstring question = TextOf(Text::CloseDuringWork);
        const TASKDIALOG_BUTTON buttons[] = {{IDOK, stop.c_str()}, {IDCANCEL, goOn.c_str()}};
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof(config);
        config.hwndParent = window_;
        config.pszWindowTitle = title.c_str();
        config.pszContent = question.c_str();
        config.pButtons = buttons;
        config.cButtons = 2;
        // Continue is the default in both forms of the question, so pressing Enter never stops the
        // work.
        config.nDefaultButton = IDCANCEL;
        int pressed = 0;
        if (SUCCEEDED(::TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) {
            return pressed == IDOK;
        }
        return ::MessageBoxW(window_, question.c_str(), title.c_str(),
                             MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) == IDOK;
    };
    AskFiles = [this] {
        // The buffer starts zeroed, so no name is offered. If the chosen names don't fit in it,
        // the call fails and nothing is added.
        std::vector<wchar_t> names(ChosenNamesRoom, L'\0');
        const std::wstring title = TextOf(Text::AddFiles);
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof(dialog);
        dialog.hwndOwner = window_;
        dialog.lpstrFile = names.data();
        dialog.nMaxFile = static_cast<DWORD>(names.size());
        dialog.lpstrTitle = title.c_str();
        dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY |
                       OFN_ENABLESIZING | OFN_NOCHANGEDIR;
        // A cancel returns no names, so ChooseFiles adds nothing.
        return ::GetOpenFileNameW(&dialog) ? ChosenNames(names.data())
                                           : std::vector<std::wstring>{};
    };
    AskReportName = [this] {
        std::vector<wchar_t> name(32768, L'\0');
        const std::wstring title = TextOf(Text::SaveReport);
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof(dialog);
        dialog.hwndOwner = window_;
        // The type chosen names the extension where the name has none, as the Qt window's.
        dialog.lpstrFilter = L"HTML (*.html)\0*.html\0JSON (*.json)\0*.json\0CSV (*.csv)\0*.csv\0";
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = name.data();
        dialog.nMaxFile = static_cast<DWORD>(name.size());
        dialog.lpstrTitle = title.c_str();
        dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                       OFN_ENABLESIZING | OFN_NOCHANGEDIR;
        if (!::GetSaveFileNameW(&dialog)) {
            return std::wstring();
        }
        std::wstring chosen = name.data();
        // nFilterIndex counts from 1, and the clamp keeps it within the three types. Choosing JSON
        // (2) for "report" gives "report.json".
        if (!tapewindow::HasReportExtension(Narrow(chosen))) {
            const wchar_t* extensions[] = {L".html", L".json", L".csv"};
            chosen += extensions[std::clamp<DWORD>(dialog.nFilterIndex, 1, 3) - 1];
        }
        return chosen;
    };
    AskSplitFolder = [this] {
        const std::wstring title = TextOf(Text::Split);
        BROWSEINFOW browse{};
        // Owned by the open dialog when there is one, so it shows above that dialog.
        browse.hwndOwner = dialog_ != nullptr ? dialog_->Handle() : window_;
        browse.lpszTitle = title.c_str();
        browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
        PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
        if (chosen == nullptr) {
            return std::wstring();
        }
        wchar_t folder[MAX_PATH] = {};
        // A choice with no file-system path comes back empty. The item list is freed either way.
        const bool named = ::SHGetPathFromIDListW(chosen, folder) != FALSE;
        ::CoTaskMemFree(chosen);
        return named ? std::wstring(folder) : std::wstring();
    };
    AskMergeName = [this](const std::wstring& suggested) {
        std::vector<wchar_t> name(32768, L'\0');
        // The suggested name is cut short if needed so the buffer still ends with a NUL.
        // lpstrDefExt adds ".dv" when the chosen name has no extension.
        suggested.copy(name.data(), std::min(suggested.size(), name.size() - 1));
        const std::wstring title = TextOf(Text::MergeOutputName);
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof(dialog);
        dialog.hwndOwner = dialog_ != nullptr ? dialog_->Handle() : window_;
        dialog.lpstrFilter = L"DV (*.dv)\0*.dv\0";
        dialog.lpstrDefExt = L"dv";
        dialog.lpstrFile = name.data();
        dialog.nMaxFile = static_cast<DWORD>(name.size());
        dialog.lpstrTitle = title.c_str();
        dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                       OFN_ENABLESIZING | OFN_NOCHANGEDIR;
        return ::GetSaveFileNameW(&dialog) ? std::wstring(name.data()) : std::wstring();
    };
    ShowFailure = [this](const std::string& failure) {
        ::MessageBoxW(window_, Widen(failure).c_str(), TextOf(Text::Title).c_str(),
                      MB_OK | MB_ICONWARNING);
    };

    const tapewindow::TapeFormSpec& form = tapewindow::TapeForm;
    // this rides along as the creation parameter. Procedure stores it and sets window_ at
    // WM_NCCREATE, so messages sent during this call already reach Handle.
    window_ =
        ::CreateWindowExW(0, WindowClass, TextOf(form.title).c_str(), WindowStyle, CW_USEDEFAULT,
                          CW_USEDEFAULT, form.width, form.height, nullptr, nullptr, instance, this);
    // The worker posts its messages to this window from here on.
    worker_.Attach(window_);
    dpi_ = WindowDpi(window_);
    CreateControls();
    ApplyDpi();
    // The form's size is given at 96 dpi. Scaled for the window's dpi and framed, it makes the
    // client area exactly the form's size.
    const RECT client{0, 0, Scaled(form.width, dpi_), Scaled(form.height, dpi_)};
    const RECT outer = FrameAround(client, WindowStyle, 0, dpi_);
    ::SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    LayOut();
    ::DragAcceptFiles(window_, TRUE);
}

TapeMainWindow::~TapeMainWindow() {
    // The worker stops before anything is torn down. The take pictures are released while the list
    // still exists, and the font is deleted only after the controls using it are gone.
    worker_.Stop();
    if (window_ != nullptr) {
        SetTakePictures(nullptr);
        ::DestroyWindow(window_);
    }
    if (font_ != nullptr) {
        ::DeleteObject(font_);
    }
}

std::wstring TapeMainWindow::TextOf(Text text) const {
    return Widen(tapewindow::TextOf(text, language_));
}

HWND TapeMainWindow::Control(std::string_view name) const {
    const TapeControl* control = tapewindow::FindTapeControl(name);
    // Null for a name the form doesn't define.
    return control != nullptr ? controls_[RowOf(*control)] : nullptr;
}

const TimelineControl& TapeMainWindow::Timeline() const {
    return *TimelineControl::Of(Control("timeline"));
}

void TapeMainWindow::CreateControls() {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window_, GWLP_HINSTANCE));
    // Each control clipped by the others: the timeline's tip lies over them.
    for (const TapeControl& c : tapewindow::TapeFormControls()) {
        // The form's id becomes the child id, which comes back in WM_COMMAND.
        const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(tapewindow::TapeControlId(c)));
        // Text::Count marks a control with no caption.
        const std::wstring caption = c.caption == Text::Count ? std::wstring() : TextOf(c.caption);
        HWND hwnd = nullptr;
        switch (c.kind) {
        case TapeControlKind::Button:
            hwnd = ::CreateWindowExW(0, L"BUTTON", caption.c_str(),
                                     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP |
                                         BS_PUSHBUTTON,
                                     0, 0, 1, 1, window_, id, instance, nullptr);
            break;
        case TapeControlKind::FileList:
        case TapeControlKind::TakeList: {
            // The take list allows one selection. The file list allows several, for merge and fix.
            const DWORD single = c.kind == TapeControlKind::TakeList ? LVS_SINGLESEL : 0;
            hwnd = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP |
                                         LVS_REPORT | LVS_SHOWSELALWAYS | single,
                                     0, 0, 1, 1, window_, id, instance, nullptr);
            ::SendMessageW(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                           LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
            std::vector<std::wstring> headings;
            if (c.kind == TapeControlKind::FileList) {
                for (int k = 0; k < Columns; ++k) {
                    headings.push_back(TextOf(tapewindow::HeadingOf(static_cast<Column>(k))));
                }
            } else {
                for (Text t : tapewindow::TakeColumns()) {
                    headings.push_back(TextOf(t));
                }
            }
            AddColumns(hwnd, headings);
            break;
        }
        case TapeControlKind::Timeline:
            hwnd = ::CreateWindowExW(WS_EX_CLIENTEDGE, TimelineControl::ClassName, L"",
                                     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 1, 1, window_,
                                     id, instance, nullptr);
            TimelineControl::Of(hwnd)->SetLanguage(language_);
            break;
        case TapeControlKind::Heading:
            hwnd = ::CreateWindowExW(0, L"STATIC", caption.c_str(),
                                     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_LEFT, 0, 0, 1, 1,
                                     window_, id, instance, nullptr);
            break;
        }
        ::EnableWindow(hwnd, c.enabled ? TRUE : FALSE); // the actions wait for an examined file
        controls_.push_back(hwnd);
    }
}

// The font and every length for the monitor the window is on now.
void TapeMainWindow::ApplyDpi() {
    LOGFONTW face{};
    // The new font is made before the old one is deleted, because the controls still hold the old
    // one until they get the new one. If MessageFont fails, null is sent, which returns the
    // controls to the system font.
    HFONT font = MessageFont(face, dpi_) ? ::CreateFontIndirectW(&face) : nullptr;
    for (HWND hwnd : controls_) {
        ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    if (font_ != nullptr) {
        ::DeleteObject(font_);
    }
    font_ = font;
    // Text widths change with the font, so the columns are fitted again.
    FitColumns(Control("files"));
    FitColumns(Control("takes"));
}

void TapeMainWindow::LayOut() {
    RECT client;
    ::GetClientRect(window_, &client);
    // One place per control, in controls_ order, for the client size and dpi.
    const std::vector<tapewindow::TapeRect> places =
        tapewindow::LayOutTapeForm(client.right, client.bottom, dpi_);
    HDWP moves = ::BeginDeferWindowPos(static_cast<int>(controls_.size()));
    // Every move is applied at once. If DeferWindowPos returns null, the loop stops and the batch
    // is never ended.
    for (std::size_t i = 0; i < controls_.size() && moves != nullptr; ++i) {
        const tapewindow::TapeRect& p = places[i];
        moves = ::DeferWindowPos(moves, controls_[i], nullptr, p.left, p.top, p.width, p.height,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (moves != nullptr) {
        ::EndDeferWindowPos(moves);
    }
    // The last column fills to the new edge, so it is fitted again after each resize.
    FitColumns(Control("files"));
    FitColumns(Control("takes"));
}

// Each column as wide as the wider of its heading and its cells, the last one to the edge.
void TapeMainWindow::FitColumns(HWND list) {
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int count = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    const int padding = Scaled(HeadingPadding, dpi_);
    for (int c = 0; c < count; ++c) {
        wchar_t text[128] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = 128;
        ::SendMessageW(list, LVM_GETCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
        const LRESULT heading =
            ::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text)) + padding;
        ::SendMessageW(list, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE);
        const LRESULT cells = ::SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0);
        ::SendMessageW(list, LVM_SETCOLUMNWIDTH, c,
                       c + 1 == count ? LVSCW_AUTOSIZE_USEHEADER : std::max(cells, heading));
    }
}

void TapeMainWindow::AddPaths(const std::vector<std::string>& paths) {
    HWND files = Control("files");
    // Each index list_.Add returns gets an inserted row, filled with SetCell.
    for (std::size_t index : list_.Add(paths)) {
        InsertRow(files, static_cast<int>(index));
        ShowRow(index);
    }
    FitColumns(files);
    ShowSelected(); // the rows may have moved in memory
    // Starts examining if the worker is free. Otherwise the new files wait their turn.
    StartNext();
}

void TapeMainWindow::StartNext() {
    // Nothing starts while the worker is busy, or once a close has begun.
    if (Busy() || closing_) {
        return;
    }
    if (pendingJob_) {
        // The slot is emptied before the job runs, and RunJob finds the worker free because every
        // result handler clears busyId_ first.
        RunJob(std::exchange(pendingJob_, nullptr));
        return;
    }
    // A negative index means no file is waiting.
    const std::int64_t next = list_.StartNextWaiting();
    if (next < 0) {
        return;
    }
    const tapewindow::FileRow& row = list_[static_cast<std::size_t>(next)];
    // The row id, not its index, marks the work, because rows can move or be removed while it
    // runs.
    busyId_ = row.id;
    ShowRow(static_cast<std::size_t>(next));
    worker_.Examine(row.id, row.path);
}

void TapeMainWindow::ShowRow(std::size_t index) {
    HWND files = Control("files");
    for (int c = 0; c < Columns; ++c) {
        SetCell(files, static_cast<int>(index), c,
                Widen(tapewindow::CellText(list_[index], static_cast<Column>(c), language_)));
    }
}

int TapeMainWindow::Current() const {
    const LRESULT row =
        ::SendMessageW(Control("files"), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    // The first selected row, or -1 when none is selected or the row is beyond the list.
    return row >= 0 && static_cast<std::size_t>(row) < list_.Size() ? static_cast<int>(row) : -1;
}

// Takes ownership of the row the worker built. The row is found by id, so a file removed meanwhile
// drops its result.
void TapeMainWindow::OnExamined(std::unique_ptr<tapewindow::FileRow> row) {
    worker_.Finished();
    busyId_ = 0;
    const std::int64_t index = list_.IndexOf(row->id);
    if (index >= 0 && !closing_) { // not removed meanwhile
        const auto at = static_cast<std::size_t>(index);
        list_[at] = std::move(*row);
        ShowRow(at);
        FitColumns(Control("files"));
        // Selecting the row here is what makes the first examined file show without a click.
        if (Current() < 0) { // the first file shows by itself
            LVITEMW item{};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            item.state = LVIS_SELECTED | LVIS_FOCUSED;
            ::SendMessageW(Control("files"), LVM_SETITEMSTATE, at, reinterpret_cast<LPARAM>(&item));
        }
        // When the examined row is the current one, its timeline and takes are shown again from
        // the new data.
        if (Current() == index) {
            ShowSelected();
        }
    }
    StartNext();
}

void TapeMainWindow::OnWorkDone(const std::string& failure) {
    worker_.Finished();
    busyId_ = 0;
    // A failure is shown only when there is one, the window isn't closing and a ShowFailure is
    // set.
    if (!failure.empty() && !closing_ && ShowFailure) {
        ShowFailure(failure);
    }
    StartNext();
}

void TapeMainWindow::UpdateActions() {
    const int current = Current();
    // The report and the split need the current row examined. A merge needs at least two selected
    // examined rows, and a fix needs one.
    const bool examined = current >= 0 && list_[static_cast<std::size_t>(current)].status ==
                                              tapewindow::FileStatus::Done;
    ::EnableWindow(Control("saveReport"), examined ? TRUE : FALSE);
    ::EnableWindow(Control("split"), examined ? TRUE : FALSE);
    const std::size_t selected = SelectedExamined().size();
    ::EnableWindow(Control("merge"), selected >= 2 ? TRUE : FALSE);
    ::EnableWindow(Control("fix"), selected >= 1 ? TRUE : FALSE);
}

std::vector<std::size_t> TapeMainWindow::SelectedExamined() const {
    HWND files = Control("files");
    std::vector<std::size_t> rows;
    // Walks the selection from the top. Rows not yet examined are skipped.
    for (LRESULT row = -1; (row = ::SendMessageW(files, LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                                 LVNI_SELECTED)) >= 0;) {
        const auto at = static_cast<std::size_t>(row);
        if (at < list_.Size() && list_[at].status == tapewindow::FileStatus::Done) {
            rows.push_back(at);
        }
    }
    return rows; // in the list's order: the best pass first
}

void TapeMainWindow::ShowSelected() {
    UpdateActions();
    const int current = Current();
    HWND takes = Control("takes");
    TimelineControl& timeline = *TimelineControl::Of(Control("timeline"));
    ::SendMessageW(takes, LVM_DELETEALLITEMS, 0, 0);
    SetTakePictures(nullptr);
    // With nothing examined to show, shownId_ goes back to 0, so the next row shown counts as new
    // to the timeline.
    if (current < 0 ||
        list_[static_cast<std::size_t>(current)].status != tapewindow::FileStatus::Done) {
        timeline.SetTimeline(nullptr);
        shownId_ = 0;
        return;
    }
    const tapewindow::FileRow& row = list_[static_cast<std::size_t>(current)];
    // The timeline is given pointers into the row and told whether this row is the one it already
    // showed.
    timeline.SetTimeline(&row.timeline, row.id == shownId_, row.path, &row.offsets);
    shownId_ = row.id;
    // Each take's first frame beside its number, at the thumbnail's size to the eye; the
    // pictures make the rows as tall as they are.
    const int width = Scaled(dv::ThumbnailWidth, dpi_);
    const int height = Scaled(dv::ThumbnailHeight, dpi_);
    // No image list when there are no takes. Otherwise it is sized to hold one picture per take.
    HIMAGELIST pictures =
        row.takes.empty()
            ? nullptr
            : ::ImageList_Create(width, height, ILC_COLOR32, 0, static_cast<int>(row.takes.size()));
    SetTakePictures(pictures);
    for (std::size_t i = 0; i < row.takes.size(); ++i) {
        const tapewindow::TakeRow& t = row.takes[i];
        const std::wstring cells[] = {std::to_wstring(t.number), std::to_wstring(t.firstFrame),
                                      std::to_wstring(t.frames), Widen(t.firstTimecode),
                                      Widen(t.recorded),         Widen(t.reasons)};
        int image = I_IMAGENONE;
        if (pictures != nullptr && t.hasThumbnail) {
            // A picture that can't be made leaves the take without one.
            if (HBITMAP bitmap = ThumbnailBitmap(t.thumbnail, width, height)) {
                image = ::ImageList_Add(pictures, bitmap, nullptr);
                ::DeleteObject(bitmap); // the list keeps its own copy
            }
        }
        InsertRow(takes, static_cast<int>(i), image);
        for (int c = 0; c < static_cast<int>(std::size(cells)); ++c) {
            SetCell(takes, static_cast<int>(i), c, cells[c]);
        }
    }
    FitColumns(takes);
}

void TapeMainWindow::SetTakePictures(HIMAGELIST pictures) {
    // The list hands back the pictures it held, which are ours to free.
    HIMAGELIST was = reinterpret_cast<HIMAGELIST>(::SendMessageW(
        Control("takes"), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(pictures)));
    if (was != nullptr) {
        ::ImageList_Destroy(was);
    }
}

// Collects the selected indices from top to bottom.
void TapeMainWindow::RemoveSelected() {
    HWND files = Control("files");
    std::vector<std::size_t> rows;
    for (LRESULT row = -1; (row = ::SendMessageW(files, LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                                 LVNI_SELECTED)) >= 0;) {
        rows.push_back(static_cast<std::size_t>(row));
    }
    // The timeline holds pointers into a row, so it lets go before any row is removed.
    TimelineControl::Of(Control("timeline"))->SetTimeline(nullptr);
    shownId_ = 0;
    // Deletes from the bottom up so the indices still to come stay valid. With rows 1 and 3,
    // deleting row 1 first would turn row 3 into row 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        ::SendMessageW(files, LVM_DELETEITEM, *it, 0);
    }
    list_.Remove(rows); // the rows only: the files stay on the disk
    ShowSelected();
}

void TapeMainWindow::ChooseFiles() {
    std::vector<std::string> paths;
    for (const std::wstring& name : AskFiles()) {
        paths.push_back(Narrow(name));
    }
    AddPaths(paths);
}

void TapeMainWindow::SaveReport() {
    const int current = Current();
    // A report waits for neither the worker nor a queue: it isn't started at all while the worker
    // is busy.
    if (current < 0 || Busy()) {
        return;
    }
    std::wstring page = AskReportName();
    if (page.empty()) {
        return;
    }
    std::string output = Narrow(page);
    // A name with no report extension gets ".html", and the format follows the final name.
    if (!tapewindow::HasReportExtension(output)) {
        output += ".html";
    }
    const tapewindow::FileRow& row = list_[static_cast<std::size_t>(current)];
    // Marks the worker as busy with this row until WM_TAPE_WORKDONE clears it.
    busyId_ = row.id;
    worker_.WriteReport(row.id, {row.path, output, tapewindow::ReportFormatOfName(output)});
}

void TapeMainWindow::SplitIntoTakes() {
    const int current = Current();
    // Only one job dialog is open at a time.
    if (current < 0 || dialog_ != nullptr) {
        return;
    }
    const tapewindow::FileRow& row = list_[static_cast<std::size_t>(current)];
    auto split = std::make_unique<SplitDialog>(window_, language_, row.path);
    split->AskFolder = [this] { return AskSplitFolder(); };
    // The split goes through RunJob, so it waits while a file is being examined.
    split->Run = [this](const SplitRequest& request) {
        RunJob([this, request] { worker_.Split(JobId, request); });
    };
    // The reference is taken before the move, which empties split; the dialog itself lives on in
    // dialog_.
    SplitDialog& dialog = *split;
    Open(std::move(split));
    dialog.Preview();
}

void TapeMainWindow::MergePasses() {
    // The passes keep the list's order.
    const std::vector<std::size_t> rows = SelectedExamined();
    if (rows.size() < 2 || dialog_ != nullptr) {
        return;
    }
    std::vector<std::string> passes;
    for (std::size_t row : rows) {
        passes.push_back(list_[row].path);
    }
    auto merge = std::make_unique<MergeDialog>(window_, language_, passes);
    merge->AskOutput = [this](const std::wstring& suggested) { return AskMergeName(suggested); };
    merge->Run = [this](const MergeRequest& request) {
        RunJob([this, request] { worker_.Merge(JobId, request); });
    };
    // The merged file joins the list and is examined like any added file.
    merge->Merged = [this](const std::string& output) { AddPaths({output}); };
    MergeDialog& dialog = *merge;
    Open(std::move(merge));
    dialog.Plan();
}

void TapeMainWindow::FixSelected() {
    const std::vector<std::size_t> rows = SelectedExamined();
    if (rows.empty() || dialog_ != nullptr) {
        return;
    }
    std::vector<std::string> inputs;
    for (std::size_t row : rows) {
        inputs.push_back(list_[row].path);
    }
    auto fix = std::make_unique<FixDialog>(window_, language_, inputs);
    fix->Run = [this](const tapewindow::FixJobRequest& request) {
        RunJob([this, request] { worker_.Fix(JobId, request); });
    };
    Open(std::move(fix));
}

void TapeMainWindow::Open(std::unique_ptr<JobDialog> dialog) {
    dialog_ = std::move(dialog);
    // Stop in any dialog reaches StopJob.
    dialog_->StopRequested = [this] { StopJob(); };
    dialog_->Show();
}

void TapeMainWindow::RunJob(std::function<void()> job) {
    // Only one job can wait. A second job given while the worker is busy replaces the first.
    if (Busy()) {
        pendingJob_ = std::move(job); // the file examined now finishes first
        return;
    }
    busyId_ = JobId;
    job();
}

// A job not begun yet is dropped and ends stopped; one running stops at its next frame.
void TapeMainWindow::StopJob() {
    if (pendingJob_) {
        pendingJob_ = nullptr;
        if (dialog_ != nullptr) {
            tapewindow::JobResult stopped;
            stopped.failure = tapewindow::JobFailure::Stopped;
            dialog_->NotRun(stopped);
        }
    } else if (busyId_ == JobId) {
        worker_.Cancel();
    }
}

void TapeMainWindow::OnSplit(std::unique_ptr<tapewindow::SplitJobResult> result) {
    worker_.Finished();
    busyId_ = 0;
    // The result reaches the split dialog only if it is still open and the window isn't closing.
    // It is freed on return either way.
    if (SplitDialog* dialog = OpenSplitDialog(); dialog != nullptr && !closing_) {
        dialog->ShowResult(*result);
    }
    StartNext();
}

void TapeMainWindow::OnMerged(std::unique_ptr<tapewindow::MergeJobResult> result) {
    worker_.Finished();
    busyId_ = 0;
    // As with a split, the merge's result is shown only in an open merge dialog.
    if (MergeDialog* dialog = OpenMergeDialog(); dialog != nullptr && !closing_) {
        dialog->ShowResult(*result);
    }
    StartNext();
}

void TapeMainWindow::OnFixed() {
    worker_.Finished();
    busyId_ = 0;
    if (FixDialog* dialog = OpenFixDialog(); dialog != nullptr && !closing_) {
        // The fix dialog hears that the whole fix has ended; each file's outcome came earlier
        // through WM_TAPE_FIX_FILE.
        dialog->Finished({});
    }
    StartNext();
}

void TapeMainWindow::OnDrop(HDROP drop) {
    // Passing 0xFFFFFFFF asks for the number of dropped files.
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::string> paths;
    for (UINT i = 0; i < count; ++i) {
        // Each name is sized by asking for its length, plus one for the NUL, then trimmed to what
        // was copied.
        std::wstring name(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        name.resize(::DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
        paths.push_back(Narrow(name));
    }
    ::DragFinish(drop);
    AddPaths(paths);
}

bool TapeMainWindow::Close() {
    // The question comes only while work is in hand. Answering no keeps the window open.
    if (Busy() && !AskClose()) {
        return false;
    }
    // The work ends as cancelled at its next frame and leaves only finished results.
    closing_ = true;
    worker_.Stop();
    return true;
}

void TapeMainWindow::OnCommand(int id) {
    // Button clicks are matched against the ids of the named form controls.
    if (id == tapewindow::TapeControlId(Named("addFiles"))) {
        ChooseFiles();
    } else if (id == tapewindow::TapeControlId(Named("saveReport"))) {
        SaveReport();
    } else if (id == tapewindow::TapeControlId(Named("split"))) {
        SplitIntoTakes();
    } else if (id == tapewindow::TapeControlId(Named("merge"))) {
        MergePasses();
    } else if (id == tapewindow::TapeControlId(Named("fix"))) {
        FixSelected();
    }
}

void TapeMainWindow::OnNotify(NMHDR* header) {
    // Only the file list's notifications are handled.
    if (header->hwndFrom != Control("files")) {
        return;
    }
    if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // Item changes come for focus and other states too. Only a change in the selected bit
        // shows a row again.
        if ((change->uChanged & LVIF_STATE) != 0 &&
            ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) != 0) {
            ShowSelected();
        }
    } else if (header->code == LVN_KEYDOWN &&
               reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) {
        RemoveSelected();
    }
}

LRESULT CALLBACK TapeMainWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    // WM_NCCREATE carries the this pointer passed to CreateWindowExW. Messages before it, such as
    // WM_GETMINMAXINFO, find no pointer and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<TapeMainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TapeMainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return self->Handle(message, wParam, lParam);
}

LRESULT TapeMainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        // WM_SIZE can come during creation, before CreateControls. Control would then index the
        // still empty controls_.
        if (!controls_.empty()) {
            LayOut();
        }
        return 0;
    case WM_GETMINMAXINFO: {
        const tapewindow::TapeFormSpec& form = tapewindow::TapeForm;
        // The form's least client size, scaled and framed, is the smallest size the window can be
        // dragged to.
        const RECT least{0, 0, Scaled(form.minWidth, dpi_), Scaled(form.minHeight, dpi_)};
        const RECT outer = FrameAround(least, WindowStyle, 0, dpi_);
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {outer.right - outer.left, outer.bottom - outer.top};
        return 0;
    }
    case WM_DPICHANGED: {
        // The new dpi is in the high word. Fonts and columns are updated before the suggested
        // rectangle is applied, so the resize lays out at the new dpi.
        dpi_ = HIWORD(wParam);
        ApplyDpi();
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_COMMAND:
        // Only button clicks run commands.
        if (HIWORD(wParam) == BN_CLICKED) {
            OnCommand(LOWORD(wParam));
        }
        return 0;
    case WM_NOTIFY:
        OnNotify(reinterpret_cast<NMHDR*>(lParam));
        return 0;
    case WM_DROPFILES:
        OnDrop(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_TAPE_PROGRESS: {
        // Progress under JobId goes to the open dialog. Any other wParam is a row's id: its
        // percent is stored and the row redrawn, and a removed row is skipped.
        if (static_cast<int>(wParam) == JobId) {
            if (dialog_ != nullptr) {
                dialog_->SetProgress(static_cast<int>(lParam));
            }
            return 0;
        }
        const std::int64_t index = list_.IndexOf(static_cast<int>(wParam));
        if (index >= 0) {
            list_[static_cast<std::size_t>(index)].percent = static_cast<int>(lParam);
            ShowRow(static_cast<std::size_t>(index));
        }
        return 0;
    }
    case WM_TAPE_EXAMINED:
        // lParam holds the worker's row, which the unique_ptr now owns and frees after handling.
        OnExamined(
            std::unique_ptr<tapewindow::FileRow>(reinterpret_cast<tapewindow::FileRow*>(lParam)));
        return 0;
    case WM_TAPE_WORKDONE: {
        const std::unique_ptr<tapewindow::JobResult> result(
            reinterpret_cast<tapewindow::JobResult*>(lParam));
        OnWorkDone(tapewindow::FailureText(*result, language_));
        return 0;
    }
    case WM_TAPE_SPLIT:
        OnSplit(std::unique_ptr<tapewindow::SplitJobResult>(
            reinterpret_cast<tapewindow::SplitJobResult*>(lParam)));
        return 0;
    case WM_TAPE_MERGED:
        OnMerged(std::unique_ptr<tapewindow::MergeJobResult>(
            reinterpret_cast<tapewindow::MergeJobResult*>(lParam)));
        return 0;
    case WM_TAPE_FIX_STARTED:
        // wParam is the index of the file being fixed.
        if (FixDialog* dialog = OpenFixDialog(); dialog != nullptr && !closing_) {
            dialog->FileStarted(static_cast<std::size_t>(wParam));
        }
        return 0;
    case WM_TAPE_FIX_FILE: {
        const std::unique_ptr<tapewindow::FixFileOutcome> outcome(
            reinterpret_cast<tapewindow::FixFileOutcome*>(lParam));
        if (FixDialog* dialog = OpenFixDialog(); dialog != nullptr && !closing_) {
            dialog->FileDone(static_cast<std::size_t>(wParam), *outcome);
        }
        return 0;
    }
    case WM_TAPE_FIXED:
        OnFixed();
        return 0;
    case WM_TAPE_DIALOG_CLOSED:
        // The dialog object is released only once its window is gone.
        if (dialog_ != nullptr && dialog_->Handle() == nullptr) {
            dialog_.reset();
        }
        return 0;
    case WM_CLOSE:
        if (Close()) {
            ::DestroyWindow(window_);
        }
        return 0;
    case WM_QUERYENDSESSION:
        // The desktop session is ending: work in hand is asked about as a close is.
        return !Busy() || AskClose() ? TRUE : FALSE;
    case WM_ENDSESSION:
        // The process may end as soon as this returns: the work stops now and takes its
        // unfinished .part files with it, leaving only finished results.
        if (wParam != FALSE) {
            closing_ = true;
            worker_.Stop();
            ::DestroyWindow(window_);
        }
        return 0;
    case WM_DESTROY: {
        worker_.Stop();
        // What the stopped work posted last, never to be handled now.
        MSG pending;
        // Every tape message numbered from WM_TAPE_PROGRESS to WM_TAPE_FIXED still queued is
        // removed, and Discard frees what it carries.
        while (::PeekMessageW(&pending, window_, WM_TAPE_PROGRESS, WM_TAPE_FIXED, PM_REMOVE)) {
            TapeWorker::Discard(pending.message, pending.lParam);
        }
        if (QuitOnClose) {
            ::PostQuitMessage(0);
        }
        return 0;
    }
    case WM_NCDESTROY: {
        // The last message. Clearing the user data sends anything later to DefWindowProcW, and a
        // null window_ keeps the destructor from destroying the window again.
        HWND window = window_;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        window_ = nullptr;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}
