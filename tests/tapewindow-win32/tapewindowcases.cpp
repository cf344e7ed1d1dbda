// The tape window for Windows under wine: the real window and its controls in this process,
// fed as a user feeds it (a command line, a drop, its buttons and keys), its rows and files
// held against what reeltune-cli.exe says and writes of the same inputs.
//   usage: tapewindow_win32_tests CASE FOLDER REELTUNE_CLI_EXE REELTUNE_TAPE_EXE
// FOLDER and the programs are Unix names; the inputs are tapewindow_win32_inputs', but for
// dialog_pictures, which scripts/screenshot-tape-windows.sh runs on its own capture.

#include "engine/dvlayout.h"
#include "tapewindow-win32/tapemainwindow.h"
#include "tapewindow-win32/thumbnailbitmap.h"
#include "tapewindow-win32/timelinecontrol.h"
#include "win32/text.h"

#include <commctrl.h>
#include <shlobj.h>
#include <windows.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using tapewindow::Column;
using tapewindow::FileStatus;

namespace {

struct CheckFailed {
    std::string what;
};

void Check(bool condition, const std::string& what) {
    if (!condition) {
        throw CheckFailed{what};
    }
}

void CheckEqual(const std::string& actual, const std::string& expected, const std::string& what) {
    Check(actual == expected, what + ": \"" + actual + "\", not \"" + expected + "\"");
}

std::wstring WindowsName(const std::string& unixName) {
    std::wstring name = L"Z:" + Widen(unixName);
    for (wchar_t& c : name) {
        c = c == L'/' ? L'\\' : c;
    }
    return name;
}

struct Setting {
    std::string folder; // Unix
    std::wstring cli;
    std::wstring tape;
    std::wstring File(const std::string& name) const { return WindowsName(folder + "/" + name); }
};

// A failure the window showed; checked outside its message handling.
std::string Shown;

// Handles the window's messages until `done` holds, up to `seconds`.
void PumpUntil(const std::function<bool()>& done, const std::string& what, double seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        Check(Shown.empty(), "the window showed a failure: " + Shown);
        Check(std::chrono::steady_clock::now() < end, "timed out waiting for " + what);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(1);
    }
}

void PumpFor(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    PumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, "a while", seconds + 1);
}

bool AllExamined(const TapeMainWindow& window) {
    for (std::size_t i = 0; i < window.Files().Size(); ++i) {
        const FileStatus s = window.Files()[i].status;
        if (s == FileStatus::Waiting || s == FileStatus::Examining) {
            return false;
        }
    }
    return true;
}

std::string Cell(HWND list, int row, int column) {
    wchar_t text[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 512;
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
    return Narrow(text);
}

std::string Cell(const TapeMainWindow& window, int row, Column column) {
    return Cell(window.Control("files"), row, static_cast<int>(column));
}

int Rows(HWND list) {
    return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

void Select(const TapeMainWindow& window, int row) {
    HWND files = window.Control("files");
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(files, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(&item));
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(files, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
}

// Adds the row to the selection.
void SelectAlso(const TapeMainWindow& window, int row) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    ::SendMessageW(window.Control("files"), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
}

std::string FileBytes(const std::wstring& name) {
    std::ifstream in(std::filesystem::path(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs reeltune-cli.exe with the arguments, its output into `output`; its exit code.
DWORD RunCli(const Setting& s, const std::wstring& arguments, const std::wstring& output) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE out = ::CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    Check(out != INVALID_HANDLE_VALUE, "the command line's output file made");
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    std::wstring line = L"\"" + s.cli + L"\" " + arguments;
    const bool started = ::CreateProcessW(s.cli.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                          nullptr, nullptr, &startup, &process) != FALSE;
    ::CloseHandle(out);
    Check(started, "reeltune-cli.exe started");
    ::WaitForSingleObject(process.hProcess, 120000);
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
}

// What the command line says of a file: info's JSON, or split --dry-run's.
nlohmann::json CliFile(const Setting& s, const std::wstring& arguments) {
    const std::wstring output = s.File("cli.json");
    RunCli(s, arguments, output);
    return nlohmann::json::parse(FileBytes(output))["files"][0];
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            names.emplace_back(found.cFileName);
        }
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}

bool HasPart(const std::wstring& folder) {
    for (const std::wstring& name : FilesIn(folder)) {
        if (name.find(L".part") != std::wstring::npos) {
            return true;
        }
    }
    return false;
}

// A drop from the shell: the names in a DROPFILES block of the window's own process.
void Drop(const TapeMainWindow& window, const std::vector<std::wstring>& names) {
    std::wstring list;
    for (const std::wstring& name : names) {
        list += name + L'\0';
    }
    list += L'\0';
    HGLOBAL block = ::GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(::GlobalLock(block));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(wchar_t));
    ::GlobalUnlock(block);
    ::SendMessageW(window.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
}

void Click(HWND button) {
    ::SendMessageW(button, BM_CLICK, 0, 0);
}

std::string Text(HWND control) {
    wchar_t text[1024] = {};
    ::GetWindowTextW(control, text, 1024);
    return Narrow(text);
}

// The split dialog opened by its button, its first preview done.
SplitDialog& OpenSplit(const TapeMainWindow& window) {
    Click(window.Control("split"));
    SplitDialog* dialog = window.OpenSplitDialog();
    Check(dialog != nullptr && ::IsWindowVisible(dialog->Handle()), "the split dialog open");
    Check(!::IsWindowEnabled(window.Handle()), "the window waits for its dialog");
    PumpUntil([&] { return !dialog->Running(); }, "the parts previewed");
    return *dialog;
}

// The fix dialog opened by its button for tape.dv, examined.
FixDialog* OpenFix(TapeMainWindow& window, const Setting& s) {
    window.AddPaths({Narrow(s.File("tape.dv"))});
    PumpUntil([&] { return AllExamined(window); }, "the file examined");
    Select(window, 0);
    Click(window.Control("fix"));
    FixDialog* dialog = window.OpenFixDialog();
    Check(dialog != nullptr && ::IsWindowVisible(dialog->Handle()), "the fix dialog open");
    Check(!::IsWindowEnabled(window.Handle()), "the window waits for its dialog");
    return dialog;
}

std::vector<std::wstring> PartsIn(const std::wstring& folder) {
    std::vector<std::wstring> parts = FilesIn(folder);
    std::sort(parts.begin(), parts.end());
    return parts;
}

// reeltune-tape.exe in a process of its own, started with `arguments`. With a Unix `locale`
// it is started as from a Unix shell, by wine under that locale: wine takes the system's
// language from the Unix locale a program starts in (LC_ALL, even one the C library lacks),
// which a Windows process passes on to its own children unchanged.
class Program {
public:
    Program(const Setting& s, const std::wstring& arguments, const std::wstring& locale = {}) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        const std::wstring program = L"\"" + s.tape + L"\" " + arguments;
        std::wstring command =
            locale.empty() ? program
                           : L"env LC_ALL=" + locale + L" LANG=" + locale + L" wine " + program;
        const std::wstring name = locale.empty() ? s.tape : WindowsName("/usr/bin/env");
        Check(::CreateProcessW(name.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process_) != FALSE,
              "reeltune-tape.exe started");
        // wine hands back no handles of a Unix program: the program's, once its window shows.
        if (!locale.empty()) {
            process_ = {};
        }
    }
    ~Program() {
        if (process_.hProcess != nullptr) {
            ::TerminateProcess(process_.hProcess, 1);
            Release();
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Waits for the program's window, until `ready` holds of it.
    void WaitForWindow(const std::function<bool(const Program&)>& ready, const std::string& what) {
        PumpUntil(
            [&] {
                window_ = nullptr;
                while ((window_ = ::FindWindowExW(nullptr, window_, L"ReeltuneTape", nullptr))) {
                    DWORD pid = 0;
                    ::GetWindowThreadProcessId(window_, &pid);
                    if (process_.hProcess == nullptr && pid != ::GetCurrentProcessId()) {
                        process_.dwProcessId = pid;
                        process_.hProcess = ::OpenProcess(
                            SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE,
                            FALSE, pid);
                    }
                    if (pid == process_.dwProcessId) {
                        return ready(*this);
                    }
                }
                return false;
            },
            what);
    }
    HWND Window() const { return window_; }
    HWND Control(const char* name) const {
        return ::GetDlgItem(window_, tapewindow::TapeControlId(*tapewindow::FindTapeControl(name)));
    }
    // Closes the window as a user does; the program's exit code.
    DWORD Close() {
        ::PostMessageW(window_, WM_CLOSE, 0, 0);
        Check(::WaitForSingleObject(process_.hProcess, 30000) == WAIT_OBJECT_0,
              "the program ended");
        DWORD code = 1;
        ::GetExitCodeProcess(process_.hProcess, &code);
        Release();
        return code;
    }

private:
    void Release() {
        if (process_.hThread != nullptr) {
            ::CloseHandle(process_.hThread);
        }
        ::CloseHandle(process_.hProcess);
        process_ = {};
    }

    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

std::unique_ptr<TapeMainWindow> Window(tapewindow::Language language) {
    auto window = std::make_unique<TapeMainWindow>(::GetModuleHandleW(nullptr), language);
    window->QuitOnClose = false;
    window->ShowFailure = [](const std::string& failure) { Shown = failure; };
    ::ShowWindow(window->Handle(), SW_SHOW);
    return window;
}

// Files on the command line and a dropped folder: each row's counts are info's, the files
// that are not 625/50 DV fail with their reasons while the rest go on; the timeline shows the
// selected file, Delete takes rows off the list only. The program itself starts with a file
// named on its command line in UTF-16.
// Each take's first frame beside its number, pixel for pixel at its own size (96 dpi), as the
// engine drew it.
void CheckTakePictures(HWND takes, const tapewindow::FileRow& row) {
    auto* pictures =
        reinterpret_cast<HIMAGELIST>(::SendMessageW(takes, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    int width = 0;
    int height = 0;
    Check(pictures != nullptr && ::ImageList_GetIconSize(pictures, &width, &height) &&
              width == dv::ThumbnailWidth && height == dv::ThumbnailHeight,
          "the takes' pictures at the thumbnail's size");
    const BITMAPINFO info = ThumbnailBitmapInfo(width, height);
    void* bits = nullptr;
    HBITMAP drawn = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ was = ::SelectObject(dc, drawn);
    for (std::size_t t = 0; t < row.takes.size(); ++t) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = static_cast<int>(t);
        ::SendMessageW(takes, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        const std::string which = "take " + std::to_string(t + 1) + "'s picture";
        Check(row.takes[t].hasThumbnail && item.iImage >= 0, which + " in its row");
        ::ImageList_Draw(pictures, item.iImage, dc, 0, 0, ILD_NORMAL);
        ::GdiFlush();
        ThumbnailBgrx expected;
        ToBgrx(row.takes[t].thumbnail, expected);
        const auto* got = static_cast<const std::uint8_t*>(bits);
        int differing = 0;
        for (int i = 0; i < width * height; ++i) {
            differing += std::memcmp(got + i * 4, expected.data() + i * 4, 3) != 0 ? 1 : 0;
        }
        CheckEqual(std::to_string(differing), "0", which + ": pixels unlike the thumbnail");
    }
    ::SelectObject(dc, was);
    ::DeleteDC(dc);
    ::DeleteObject(drawn);
}

void Examine(const Setting& s) {
    auto window = Window(tapewindow::Language::English);
    wchar_t title[128] = {};
    ::GetWindowTextW(window->Handle(), title, 128);
    Check(Narrow(title).rfind("Reeltune", 0) == 0, "the title begins with Reeltune");
    const std::wstring line =
        L"reeltune-tape.exe \"" + s.File("лента.dv") + L"\" " + s.File("tape.dv");
    window->AddPaths(CommandLinePaths(line.c_str()));
    Drop(*window, {s.File("more")});
    PumpUntil([&] { return AllExamined(*window); }, "every row examined");

    const nlohmann::json info = CliFile(s, L"info --json \"" + s.File("tape.dv") + L"\"");
    const nlohmann::json split =
        CliFile(s, L"split --dry-run --json \"" + s.File("tape.dv") + L"\"");
    HWND files = window->Control("files");
    Check(Rows(files) == 4, "four rows: two named, two from the folder");
    const char* names[] = {"лента.dv", "tape.dv", "noise.dv", "ntsc.dv"};
    for (int row = 0; row < 4; ++row) {
        CheckEqual(Cell(*window, row, Column::Name), names[row], "row " + std::to_string(row));
    }
    for (int row = 0; row < 2; ++row) {
        const std::string at = std::string(" of ") + names[row];
        CheckEqual(Cell(*window, row, Column::Frames), std::to_string(info["frames"].get<int>()),
                   "frames" + at);
        const std::string damaged = Cell(*window, row, Column::Damaged);
        CheckEqual(damaged.substr(0, damaged.find(' ')),
                   std::to_string(info["damage"]["damaged_frames"].get<int>()), "damaged" + at);
        CheckEqual(Cell(*window, row, Column::Takes), std::to_string(split["parts"].size()),
                   "takes" + at);
        CheckEqual(Cell(*window, row, Column::TimecodeBreaks),
                   std::to_string(info["timecode_break_count"].get<int>()), "breaks" + at);
        CheckEqual(Cell(*window, row, Column::Status), "done", "status" + at);
    }
    CheckEqual(Cell(*window, 2, Column::Status), "failed: not DV", "noise's status");
    CheckEqual(Cell(*window, 3, Column::Status), "failed: 525/60 is not handled",
               "525/60's status");

    // The selected file's takes below, its timeline a column for every frame, the tooltip
    // telling the frame pointed at, the wheel zooming in.
    Select(*window, 1);
    HWND takes = window->Control("takes");
    Check(Rows(takes) == static_cast<int>(split["parts"].size()), "a row for every take");
    CheckEqual(Cell(takes, 1, 1), std::to_string(split["parts"][1]["first_frame"].get<int>()),
               "the second take's first frame");
    CheckTakePictures(takes, window->Files()[1]);
    Check(::IsWindowEnabled(window->Control("split")) &&
              ::IsWindowEnabled(window->Control("saveReport")),
          "split and report for the examined file");
    const TimelineControl& timeline = window->Timeline();
    Check(timeline.View().ShownFrames() == info["frames"].get<int>(), "the whole tape shown");
    int at7 = 0;
    while (timeline.View().FrameAt(at7) != 7) {
        ++at7;
    }
    const std::string tip = Narrow(timeline.TipAt(at7));
    Check(tip.rfind("Frame 7\nTimecode 10:00:00:07\nRecorded ", 0) == 0 &&
              tip.find("\nVideo: damaged blocks 0 + 1 / ") != std::string::npos,
          "the tip of frame 7: " + tip);
    // Pointing there: the tip shows beside the pointer after a moment, with room for the
    // picture, and goes when the pointer leaves.
    HWND strip = window->Control("timeline");
    POINT pointer{at7, 10};
    ::ClientToScreen(strip, &pointer);
    ::SetCursorPos(pointer.x, pointer.y);
    ::SendMessageW(strip, WM_MOUSEMOVE, 0, MAKELPARAM(at7, 10));
    PumpUntil([&] { return ::IsWindowVisible(timeline.Tip()) != FALSE; }, "the tip shown", 10);
    RECT shown;
    ::GetWindowRect(timeline.Tip(), &shown);
    const int dpi = static_cast<int>(::GetDpiForWindow(window->Handle()));
    Check(shown.left > pointer.x && shown.top > pointer.y &&
              shown.bottom - shown.top > ::MulDiv(72, dpi, 96),
          "the tip beside the pointer, with its picture");
    ::SendMessageW(strip, WM_MOUSELEAVE, 0, 0);
    Check(!::IsWindowVisible(timeline.Tip()), "the tip gone with the pointer");
    RECT place;
    ::GetWindowRect(window->Control("timeline"), &place);
    const double before = timeline.View().FramesPerPixel();
    ::SendMessageW(window->Control("timeline"), WM_MOUSEWHEEL, MAKEWPARAM(0, 2 * WHEEL_DELTA),
                   MAKELPARAM(place.left + 20, place.top + 10));
    Check(timeline.View().FramesPerPixel() < before, "the wheel zooms in");

    // Delete: the row goes, the file stays.
    Select(*window, 2);
    ::SendMessageW(files, WM_KEYDOWN, VK_DELETE, 0);
    Check(Rows(files) == 3 && window->Files().Size() == 3, "the row deleted");
    CheckEqual(Cell(*window, 2, Column::Name), "ntsc.dv", "the row after it");
    Check(::GetFileAttributesW(s.File("more/noise.dv").c_str()) != INVALID_FILE_ATTRIBUTES,
          "the file is still on the disk");

    // The program: its window lists the file named on its command line.
    Program program(s, L"\"" + s.File("лента.dv") + L"\"");
    program.WaitForWindow(
        [](const Program& p) {
            // Examined: the file selected by itself and the split offered for it.
            return Rows(p.Control("files")) == 1 && ::IsWindowEnabled(p.Control("split"));
        },
        "the program's window with its one file examined");
    Check(program.Close() == 0, "the program ended with 0");
}

// Save report and Split into takes write what info --report and split write, byte for byte.
void ReportAndSplit(const Setting& s) {
    auto window = Window(tapewindow::Language::English);
    window->AddPaths({Narrow(s.File("tape.dv"))});
    PumpUntil([&] { return AllExamined(*window); }, "the file examined");
    Select(*window, 0);
    Check(!::IsWindowEnabled(window->Control("merge")) && ::IsWindowEnabled(window->Control("fix")),
          "merge waits, fix for the examined file");

    window->AskReportName = [&] { return s.File("window"); }; // ".html" added
    ::SendMessageW(window->Control("saveReport"), BM_CLICK, 0, 0);
    Check(window->Busy(), "the report on its way");
    PumpUntil([&] { return !window->Busy(); }, "the report written");
    Check(Shown.empty(), "the report written: " + Shown);
    Check(RunCli(s, L"info --report \"" + s.File("cli.html") + L"\" \"" + s.File("tape.dv") + L"\"",
                 s.File("cli.out")) == 0,
          "info --report");
    const std::string page = FileBytes(s.File("window.html"));
    Check(!page.empty() && page == FileBytes(s.File("cli.html")),
          "the window's page is the command line's");

    // The split dialog: its choices as split's options, the folder by its Browse button, the
    // preview a dry run's parts, the parts written split's byte for byte.
    ::CreateDirectoryW(s.File("window-takes").c_str(), nullptr);
    ::CreateDirectoryW(s.File("cli-takes").c_str(), nullptr);
    SplitDialog& dialog = OpenSplit(*window);
    Check(Rows(dialog.Item(SplitDialog::Parts)) == 2, "the default rules preview two takes");
    const auto bar = [&] {
        return ::SendMessageW(dialog.Item(SplitDialog::ProgressBar), PBM_GETPOS, 0, 0);
    };
    Check(bar() == 0, "the bar empty after the preview, which wrote nothing");
    for (std::size_t i = 0; i < tapewindow::CutRules.size(); ++i) {
        const bool timecode = tapewindow::CutRules[i].reason == ReasonTimecode;
        ::SendMessageW(dialog.Item(SplitDialog::FirstRule + static_cast<int>(i)), BM_SETCHECK,
                       timecode ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ::SetWindowTextW(dialog.Item(SplitDialog::Shortest), L"20");
    ::SetWindowTextW(dialog.Item(SplitDialog::Names), L"{name}-take{n}-{tc}.dv");
    window->AskSplitFolder = [&] { return s.File("window-takes"); };
    Click(dialog.Item(SplitDialog::Choose)); // previews again
    PumpUntil([&] { return !dialog.Running(); }, "the parts previewed with the choices");
    const std::wstring options =
        L"--at timecode --min-frames 20 --name \"{name}-take{n}-{tc}.dv\" ";
    const nlohmann::json planned =
        CliFile(s, L"split --dry-run --json " + options + L"--output-dir \"" +
                       s.File("window-takes") + L"\" \"" + s.File("tape.dv") + L"\"");
    HWND parts = dialog.Item(SplitDialog::Parts);
    Check(Rows(parts) == static_cast<int>(planned["parts"].size()),
          "the dry run's parts previewed");
    for (int row = 0; row < Rows(parts); ++row) {
        CheckEqual(Cell(parts, row, static_cast<int>(tapewindow::PartColumn::FirstFrame)),
                   std::to_string(planned["parts"][row]["first_frame"].get<int>()),
                   "part " + std::to_string(row) + "'s first frame");
    }
    Check(FilesIn(s.File("window-takes")).empty(), "the preview wrote nothing");
    Click(dialog.Item(SplitDialog::WriteButton));
    PumpUntil([&] { return !dialog.Running(); }, "the takes written");
    CheckEqual(Text(dialog.Item(SplitDialog::Status)),
               std::string(tapewindow::TextOf(tapewindow::Text::SplitWritten,
                                              tapewindow::Language::English)) +
                   " 2",
               "the split's status");
    Check(bar() == 100, "the bar full once the takes are written");
    Check(RunCli(s,
                 L"split -q " + options + L"--output-dir \"" + s.File("cli-takes") + L"\" \"" +
                     s.File("tape.dv") + L"\"",
                 s.File("cli.out")) == 0,
          "split");
    const std::vector<std::wstring> written = PartsIn(s.File("cli-takes"));
    Check(written.size() == 2 && written[0].find(L"tape-take001-") == 0, "two takes, named");
    Check(PartsIn(s.File("window-takes")) == written, "the window wrote the same names");
    for (const std::wstring& part : written) {
        Check(FileBytes(s.File("window-takes") + L"\\" + part) ==
                  FileBytes(s.File("cli-takes") + L"\\" + part),
              "take " + Narrow(part) + " byte for byte");
    }
    Click(dialog.Item(SplitDialog::CloseButton));
    PumpUntil([&] { return window->OpenSplitDialog() == nullptr; }, "the dialog closed");
    Check(::IsWindowEnabled(window->Handle()), "the window back");
}

// Merge: the plan first, then the name asked and the merge written as merge writes it; the
// merged file joins the list and is examined.
void Merge(const Setting& s) {
    auto window = Window(tapewindow::Language::English);
    window->AddPaths({Narrow(s.File("tape.dv")), Narrow(s.File("pass.dv"))});
    PumpUntil([&] { return AllExamined(*window); }, "the passes examined");
    Select(*window, 0);
    Check(!::IsWindowEnabled(window->Control("merge")), "merge waits for two passes");
    SelectAlso(*window, 1);
    Check(::IsWindowEnabled(window->Control("merge")), "merge for two examined passes");
    Click(window->Control("merge"));
    MergeDialog* dialog = window->OpenMergeDialog();
    Check(dialog != nullptr, "the merge dialog open");
    PumpUntil([&] { return !dialog->Running(); }, "the plan");
    Check(dialog->Planned(), "planned: " + Text(dialog->Item(MergeDialog::Status)));
    HWND facts = dialog->Item(MergeDialog::Facts);
    std::string planned;
    for (int row = 0; row < Rows(facts); ++row) {
        if (Cell(facts, row, 0) == tapewindow::TextOf(tapewindow::Text::MergeOutputFrames,
                                                      tapewindow::Language::English)) {
            planned = Cell(facts, row, 1);
        }
    }
    Check(Rows(dialog->Item(MergeDialog::Sources)) > 0, "the plan's stretches listed");
    Check(::GetFileAttributesW(s.File("tape_merged.dv").c_str()) == INVALID_FILE_ATTRIBUTES,
          "the plan wrote nothing");
    const auto bar = [&] {
        return ::SendMessageW(dialog->Item(MergeDialog::ProgressBar), PBM_GETPOS, 0, 0);
    };
    Check(bar() == 0, "the bar empty after the plan, which wrote nothing");

    std::wstring offered;
    window->AskMergeName = [&](const std::wstring& suggested) {
        offered = suggested;
        return s.File("window-merged.dv");
    };
    Click(dialog->Item(MergeDialog::WriteButton));
    CheckEqual(Narrow(offered), Narrow(s.File("tape_merged.dv")), "the name offered");
    PumpUntil([&] { return !dialog->Running(); }, "the merge written");
    Check(bar() == 100, "the bar full once the tape is written");
    Check(RunCli(s,
                 L"merge -q -o \"" + s.File("cli-merged.dv") + L"\" \"" + s.File("tape.dv") +
                     L"\" \"" + s.File("pass.dv") + L"\"",
                 s.File("cli.out")) == 0,
          "merge");
    const std::string merged = FileBytes(s.File("cli-merged.dv"));
    Check(!merged.empty() && FileBytes(s.File("window-merged.dv")) == merged,
          "the merged file byte for byte: " + Text(dialog->Item(MergeDialog::Status)));
    CheckEqual(planned, std::to_string(merged.size() / dv::FrameSize), "the plan's output frames");
    Click(dialog->Item(MergeDialog::CloseButton));
    PumpUntil([&] { return AllExamined(*window) && window->Files().Size() == 3; },
              "the merged file listed and examined");
    CheckEqual(Cell(*window, 2, Column::Name), "window-merged.dv", "the merged file's row");
    CheckEqual(Cell(*window, 2, Column::Damaged).substr(0, 2), "0 ", "the merged file's damage");
}

// Fix: a copy with the dialog's choices is the one fix writes with the same options, byte for
// byte; a choice the command line refuses is refused before anything runs, and the file's row
// shows its result.
void Fix(const Setting& s) {
    auto window = Window(tapewindow::Language::English);
    FixDialog* dialog = OpenFix(*window, s);
    ::CreateDirectoryW(s.File("window-fixed").c_str(), nullptr);
    ::CreateDirectoryW(s.File("cli-fixed").c_str(), nullptr);
    HWND files = dialog->Item(FixDialog::Files);
    Check(Rows(files) == 1 && Cell(files, 0, 0) == "tape.dv", "the file's row");

    ::SendMessageW(dialog->Item(FixDialog::SetTimecode), BM_SETCHECK, BST_CHECKED, 0);
    ::SetWindowTextW(dialog->Item(FixDialog::Timecode), L"24:00:00:00");
    Click(dialog->Item(FixDialog::StartButton));
    Check(!dialog->Running() &&
              Text(dialog->Item(FixDialog::Status)).find("24:00:00:00") != std::string::npos,
          "a timecode no tape holds refused: " + Text(dialog->Item(FixDialog::Status)));

    ::SetWindowTextW(dialog->Item(FixDialog::Timecode), L"01:02:03:04");
    ::SendMessageW(dialog->Item(FixDialog::Aspect), CB_SETCURSEL, 2, 0);          // 16:9
    ::SendMessageW(dialog->Item(FixDialog::BadFramesChoice), CB_SETCURSEL, 1, 0); // patch
    ::SendMessageW(dialog->Item(FixDialog::Recording), CB_SETCURSEL, 2, 0);       // shift
    ::SetWindowTextW(dialog->Item(FixDialog::RecordingText), L"+3600");
    ::SetWindowTextW(dialog->Item(FixDialog::Folder), s.File("window-fixed").c_str());
    ::SendMessageW(dialog->Item(FixDialog::Verify), BM_SETCHECK, BST_CHECKED, 0);
    Click(dialog->Item(FixDialog::StartButton));
    Check(dialog->Running(), "the fix on its way");
    PumpUntil([&] { return !dialog->Running(); }, "the file fixed");
    const std::string row = Cell(files, 0, 1);
    Check(row.find(tapewindow::TextOf(tapewindow::Text::FixVerified,
                                      tapewindow::Language::English)) != std::string::npos,
          "the row's result, proven: " + row);
    Check(RunCli(s,
                 L"fix -q --timecode 01:02:03:04 --aspect 16:9 --bad-frames patch "
                 L"--recording-shift +3600 --output-dir \"" +
                     s.File("cli-fixed") + L"\" \"" + s.File("tape.dv") + L"\"",
                 s.File("cli.out")) == 0,
          "fix");
    const std::string fixed = FileBytes(s.File("cli-fixed\\tape_out.dv"));
    Check(!fixed.empty() && FileBytes(s.File("window-fixed\\tape_out.dv")) == fixed,
          "the copy byte for byte: " + row);
    Check(fixed != FileBytes(s.File("tape.dv")), "the copy changed");
    Click(dialog->Item(FixDialog::CloseButton));
    PumpUntil([&] { return window->OpenFixDialog() == nullptr; }, "the dialog closed");
    Check(::IsWindowEnabled(window->Handle()), "the window back");
}

// The fix dialog's timecode is typed place by place as the first window's: digits only, the
// colons kept, a place emptied shows "_"; left incomplete, the field keeps the focus and says
// why in the window's language, and only a whole timecode reaches the fix.
void FixMask(const Setting& s) {
    auto window = Window(tapewindow::Language::English);
    FixDialog* dialog = OpenFix(*window, s);
    HWND field = dialog->Item(FixDialog::Timecode);
    CheckEqual(Text(field), "00:00:00:00", "the field as it opens");
    ::SendMessageW(dialog->Item(FixDialog::SetTimecode), BM_SETCHECK, BST_CHECKED, 0);
    ::SetFocus(field);
    struct Typing {
        int from, to; // the selection typed over; -1: where the caret is
        const char* keys;
        const char* text;
    };
    const Typing typings[] = {
        {0, 0, "1234", "12:34:00:00"},    // the colons stepped over
        {0, 11, "x", "12:34:00:00"},      // a letter refused, the selection kept
        {0, 11, "2", "2_:__:__:__"},      // the selection emptied, the digit in the first place
        {-1, -1, "3:a59", "23:59:__:__"}, // only digits go in
        {-1, -1, "1224", "23:59:12:24"},  {-1, -1, "5", "23:59:12:24"}, // no place left
        {-1, -1, "\b", "23:59:12:2_"},
    };
    for (const Typing& t : typings) {
        if (t.from >= 0) {
            ::SendMessageW(field, EM_SETSEL, static_cast<WPARAM>(t.from), t.to);
        }
        for (const char* k = t.keys; *k != '\0'; ++k) {
            ::PostMessageW(field, WM_CHAR, static_cast<WPARAM>(*k), 1);
        }
        PumpUntil([&] { return Text(field) == t.text; }, std::string("\"") + t.keys + "\" typed");
    }

    Click(dialog->Item(FixDialog::StartButton));
    Check(!dialog->Running() &&
              Text(dialog->Item(FixDialog::Status)).find("23:59:12:2_") != std::string::npos,
          "an incomplete timecode refused: " + Text(dialog->Item(FixDialog::Status)));
    PumpUntil([&] { return ::GetFocus() == field; }, "the focus kept in the field");
    HWND tip = nullptr;
    while ((tip = ::FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) != nullptr &&
           ::GetWindow(tip, GW_OWNER) != dialog->Handle()) {
    }
    wchar_t said[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = field;
    tool.uId = reinterpret_cast<UINT_PTR>(field);
    tool.lpszText = said;
    ::SendMessageW(tip, TTM_GETTEXTW, std::size(said), reinterpret_cast<LPARAM>(&tool));
    CheckEqual(
        Narrow(said),
        tapewindow::TextOf(tapewindow::Text::FixTimecodeIncomplete, tapewindow::Language::English),
        "why, in the window's language");

    ::PostMessageW(field, WM_CHAR, '4', 1);
    PumpUntil([&] { return Text(field) == "23:59:12:24"; }, "the last place typed");
    CheckEqual(dialog->Choices().timecode, "23:59:12:24", "the timecode the fix is given");
    Click(dialog->Item(FixDialog::CloseButton));
    PumpUntil([&] { return window->OpenFixDialog() == nullptr; }, "the dialog closed");
}

// Stopping a split in its dialog, and closing the window in the middle of one, which asks;
// "go on" goes on, "stop" stops it the way the command line stops: the finished takes stay,
// no .part file is left.
void CloseMidRun(const Setting& s) {
    auto window = Window(tapewindow::Language::Russian);
    window->AddPaths({Narrow(s.File("long.dv"))});
    PumpUntil([&] { return AllExamined(*window); }, "the file examined");
    Select(*window, 0);
    const std::size_t takes = window->Files()[0].takes.size();
    SplitDialog& dialog = OpenSplit(*window);
    // Stop in the dialog: the finished takes stay, the one being written goes.
    const std::wstring stopped = s.File("stopped");
    ::CreateDirectoryW(stopped.c_str(), nullptr);
    ::SetWindowTextW(dialog.Item(SplitDialog::Folder), stopped.c_str());
    Click(dialog.Item(SplitDialog::WriteButton));
    PumpUntil([&] { return HasPart(stopped); }, "a take being written", 30);
    Click(dialog.Item(SplitDialog::StopButton));
    PumpUntil([&] { return !dialog.Running(); }, "the split stopped");
    CheckEqual(Text(dialog.Item(SplitDialog::Status)),
               tapewindow::FailureText({tapewindow::JobFailure::Stopped, {}, {}, {}},
                                       tapewindow::Language::Russian),
               "the stop told");
    Check(!HasPart(stopped) && FilesIn(stopped).size() < takes, "stopped: no .part left");

    const std::wstring folder = s.File("takes");
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ::SetWindowTextW(dialog.Item(SplitDialog::Folder), folder.c_str());
    int asked = 0;
    bool answer = false;
    window->AskClose = [&] {
        ++asked;
        return answer;
    };
    Click(dialog.Item(SplitDialog::WriteButton));
    PumpUntil([&] { return HasPart(folder); }, "a take being written", 30);
    HWND handle = window->Handle();
    ::SendMessageW(handle, WM_CLOSE, 0, 0);
    Check(asked == 1 && ::IsWindow(handle) && window->Busy(), "go on: the window stays, working");
    answer = true;
    ::SendMessageW(handle, WM_CLOSE, 0, 0);
    Check(asked == 2 && !::IsWindow(handle), "stop: the window closed");
    Check(!HasPart(folder), "no .part left");
    Check(FilesIn(folder).size() < takes, "stopped before the last take");
}

// The desktop session ends during a split: asked as a close is, then the work stops before
// the window goes, leaving the finished takes and no .part.
void SessionEndMidRun(const Setting& s) {
    auto window = Window(tapewindow::Language::Russian);
    window->AddPaths({Narrow(s.File("long.dv"))});
    PumpUntil([&] { return AllExamined(*window); }, "the file examined");
    Select(*window, 0);
    const std::size_t takes = window->Files()[0].takes.size();
    SplitDialog& dialog = OpenSplit(*window);
    const std::wstring folder = s.File("session");
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ::SetWindowTextW(dialog.Item(SplitDialog::Folder), folder.c_str());
    int asked = 0;
    window->AskClose = [&] {
        ++asked;
        return true;
    };
    Click(dialog.Item(SplitDialog::WriteButton));
    PumpUntil([&] { return HasPart(folder); }, "a take being written", 30);
    HWND handle = window->Handle();
    Check(::SendMessageW(handle, WM_QUERYENDSESSION, 0, 0) == TRUE && asked == 1,
          "the session's end asked about as a close");
    ::SendMessageW(handle, WM_ENDSESSION, TRUE, 0);
    Check(!::IsWindow(handle), "the window gone with the session");
    Check(!HasPart(folder), "no .part left");
    Check(FilesIn(folder).size() < takes, "stopped before the last take");
}

// A control as a layout check holds it: where `caption` is given, it must fit inside, after
// the tick of a check box or radio button (`ticked`); a group box (`frame`) may hold others; a
// report list (`list`) is to show its headings and cells whole.
struct Placed {
    std::string name;
    HWND control;
    std::wstring caption;
    bool ticked = false;
    bool frame = false;
    bool list = false;
};

// The width of `text` in the font `control` draws with.
int TextWidth(HWND control, const std::wstring& text) {
    HDC dc = ::GetDC(control);
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return size.cx;
}

// Each column of a report list wide enough for its heading, in the header's font beside the
// header's margins (three edges either side), and for each of its cells; and a horizontal scroll
// bar only where the columns before the last and the last one's own text need more room than the
// list has (as a dialog larger than the test's screen at 150 % leaves it).
void CheckColumns(HWND list, const std::string& name, const std::string& when, int dpi) {
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    const std::string at = " " + when + " at " + std::to_string(dpi) + " dpi";
    int before = 0; // the columns' width before the last
    int last = 0;   // the last one's need
    for (int c = 0; c < columns; ++c) {
        const int width = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
        wchar_t heading[256] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = heading;
        item.cchTextMax = 256;
        ::SendMessageW(header, HDM_GETITEMW, c, reinterpret_cast<LPARAM>(&item));
        const std::string column = name + "'s column " + std::to_string(c);
        int need = 0;
        if (heading[0] != L'\0') {
            need = TextWidth(header, heading) + ::MulDiv(12, dpi, 96);
            Check(need <= width, column + "'s heading \"" + Narrow(heading) + "\" fits it" + at);
        }
        for (int row = 0; row < Rows(list); ++row) {
            const std::string cell = Cell(list, row, c);
            const int cellNeed = TextWidth(list, Widen(cell)) + ::MulDiv(4, dpi, 96);
            Check(cellNeed <= width, column + "'s cell \"" + cell + "\" fits it" + at);
            need = std::max(need, cellNeed);
        }
        if (c + 1 < columns) {
            before += width;
        } else {
            last = need;
        }
    }
    RECT client;
    ::GetClientRect(list, &client);
    Check((::GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL) == 0 || before + last > client.right,
          name + " without a horizontal scroll bar it has the room for" + at);
}

// Every control inside `parent`'s client area and clear of the others, but for those a frame
// holds wholly inside it and paints around, and every caption within its control at the
// parent's density.
void CheckLaidOut(HWND parent, const std::vector<Placed>& controls, const std::string& when) {
    const int dpi = static_cast<int>(::GetDpiForWindow(parent));
    RECT client;
    ::GetClientRect(parent, &client);
    std::vector<RECT> places;
    for (const Placed& c : controls) {
        RECT r;
        ::GetWindowRect(c.control, &r);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        Check(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom &&
                  r.right > r.left && r.bottom > r.top,
              c.name + " inside " + when);
        for (std::size_t i = 0; i < places.size(); ++i) {
            RECT both;
            const RECT& o = places[i];
            Check(!::IntersectRect(&both, &r, &o) ||
                      (controls[i].frame && ::EqualRect(&both, &r)) ||
                      (c.frame && ::EqualRect(&both, &o)),
                  c.name + " clear of " + controls[i].name + " " + when);
        }
        places.push_back(r);
        if (c.frame) {
            // Inside its corner, clear of what it holds, the face of the parent shows.
            const int in = ::MulDiv(6, dpi, 96);
            HDC dc = ::GetDC(c.control);
            const COLORREF inside = ::GetPixel(dc, r.right - r.left - in, r.bottom - r.top - in);
            ::ReleaseDC(c.control, dc);
            Check(inside == ::GetSysColor(COLOR_BTNFACE), c.name + " painted inside " + when);
        }
        if (c.list) {
            CheckColumns(c.control, c.name, when, dpi);
        }
        if (c.caption.empty()) {
            continue;
        }
        const int room = ::MulDiv(c.ticked ? 20 : 8, dpi, 96);
        Check(TextWidth(c.control, c.caption) + room <= r.right - r.left,
              c.name + "'s caption fits it " + when + " at " + std::to_string(dpi) + " dpi");
    }
}

// The window's controls from its table, each button's caption the table's Russian one.
std::vector<Placed> WindowControls(const TapeMainWindow& window) {
    std::vector<Placed> controls;
    for (const tapewindow::TapeControl& c : tapewindow::TapeFormControls()) {
        const bool button = c.kind == tapewindow::TapeControlKind::Button;
        controls.push_back(
            {std::string(c.name), window.Control(c.name),
             button ? Widen(tapewindow::TextOf(c.caption, tapewindow::Language::Russian)) : L""});
    }
    return controls;
}

// A dialog's controls as they show, each named by its class, id and text; buttons, boxes and
// labels are to show their captions whole.
std::vector<Placed> DialogControls(HWND dialog) {
    std::vector<Placed> controls;
    for (HWND c = ::GetWindow(dialog, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(c)) {
            continue;
        }
        wchar_t type[64] = {};
        ::GetClassNameW(c, type, 64);
        const std::string text = Text(c);
        Placed p{
            Narrow(type) + " " + std::to_string(::GetDlgCtrlID(c)) + " \"" + text + "\"", c, {}};
        const LONG style = ::GetWindowLongW(c, GWL_STYLE);
        if (_wcsicmp(type, L"Button") == 0) {
            const LONG kind = style & BS_TYPEMASK;
            p.caption = Widen(text);
            p.frame = kind == BS_GROUPBOX;
            p.ticked = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
                       kind == BS_AUTORADIOBUTTON;
        } else if (_wcsicmp(type, L"Static") == 0) {
            p.caption = Widen(text);
        } else if (_wcsicmp(type, WC_LISTVIEWW) == 0) {
            p.list = (style & LVS_TYPEMASK) == LVS_REPORT;
        }
        controls.push_back(std::move(p));
    }
    return controls;
}

// The window laid out from its table at the display's density, in Russian, whose captions are
// the longer: every control inside the client area and clear of the others, every button's
// caption inside its button, and the window no smaller than the table's least size.
void Layout(const Setting&) {
    auto window = Window(tapewindow::Language::Russian);
    const int dpi = static_cast<int>(::GetDpiForWindow(window->Handle()));
    CheckLaidOut(window->Handle(), WindowControls(*window), "the window as it opens");
    ::SetWindowPos(window->Handle(), nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
    RECT least;
    ::GetClientRect(window->Handle(), &least);
    Check(least.right >= ::MulDiv(tapewindow::TapeForm.minWidth, dpi, 96) &&
              least.bottom >= ::MulDiv(tapewindow::TapeForm.minHeight, dpi, 96),
          "the window no smaller than its least size");
    CheckLaidOut(window->Handle(), WindowControls(*window), "the window at its least size");
    ::SetWindowPos(window->Handle(), nullptr, 0, 0, ::MulDiv(1400, dpi, 96), ::MulDiv(900, dpi, 96),
                   SWP_NOMOVE | SWP_NOZORDER);
    CheckLaidOut(window->Handle(), WindowControls(*window), "the window enlarged");
    std::printf("laid out at %d dpi\n", dpi);
}

// Each of the window's three dialogs opened by its button on two examined passes, the split's
// first preview and the merge's plan done, shown to `visit`, then closed by its Close button.
void EachDialog(TapeMainWindow& window, const std::function<void(const char*, HWND)>& visit) {
    PumpUntil([&] { return AllExamined(window); }, "the passes examined");
    Check(window.Files().Size() >= 2, "two passes listed");
    Select(window, 0);
    SplitDialog& split = OpenSplit(window);
    visit("split", split.Handle());
    Click(split.Item(SplitDialog::CloseButton));
    PumpUntil([&] { return window.OpenSplitDialog() == nullptr; }, "the split dialog closed");

    SelectAlso(window, 1);
    Click(window.Control("merge"));
    MergeDialog* merge = window.OpenMergeDialog();
    Check(merge != nullptr, "the merge dialog open");
    PumpUntil([&] { return !merge->Running(); }, "the plan");
    Check(merge->Planned(), "planned: " + Text(merge->Item(MergeDialog::Status)));
    visit("merge", merge->Handle());
    Click(merge->Item(MergeDialog::CloseButton));
    PumpUntil([&] { return window.OpenMergeDialog() == nullptr; }, "the merge dialog closed");

    Click(window.Control("fix"));
    FixDialog* fix = window.OpenFixDialog();
    Check(fix != nullptr, "the fix dialog open");
    visit("fix", fix->Handle());
    Click(fix->Item(FixDialog::CloseButton));
    PumpUntil([&] { return window.OpenFixDialog() == nullptr; }, "the fix dialog closed");
}

// The dialogs laid out at the display's density, in Russian and in English: every control
// inside its dialog and clear of the others (the split's rules inside their box), every caption,
// list heading and cell whole.
void DialogLayout(const Setting& s) {
    for (const auto& [language, in] : {std::pair{tapewindow::Language::Russian, " in Russian"},
                                       std::pair{tapewindow::Language::English, " in English"}}) {
        auto window = Window(language);
        window->AddPaths({Narrow(s.File("tape.dv")), Narrow(s.File("pass.dv"))});
        int dialogs = 0;
        EachDialog(*window, [&](const char* name, HWND dialog) {
            const std::vector<Placed> controls = DialogControls(dialog);
            CheckLaidOut(dialog, controls, std::string("the ") + name + " dialog" + in);
            std::printf("the %s dialog's %zu controls laid out at %u dpi%s\n", name,
                        controls.size(), ::GetDpiForWindow(dialog), in);
            ++dialogs;
        });
        Check(dialogs == 3, std::string("three dialogs") + in);
    }
}

// The program in the system's language: its title and captions the table's Russian ones under
// a Russian locale, its English ones under any other.
void SystemLanguage(const Setting& s) {
    const struct {
        const wchar_t* locale;
        tapewindow::Language language;
    } cases[] = {
        {L"ru_RU.UTF-8", tapewindow::Language::Russian},
        {L"en_GB.UTF-8", tapewindow::Language::English},
        {L"de_DE.UTF-8", tapewindow::Language::English},
    };
    for (const auto& c : cases) {
        const std::string at = " under " + Narrow(c.locale);
        Program program(s, L"", c.locale);
        program.WaitForWindow([](const Program& p) { return ::IsWindowVisible(p.Window()); },
                              "the program's window" + at);
        const std::string title = Text(program.Window());
        Check(title.rfind("Reeltune", 0) == 0, "the title begins with Reeltune" + at);
        CheckEqual(title, tapewindow::TextOf(tapewindow::Text::Title, c.language),
                   "the title" + at);
        CheckEqual(Text(program.Control("split")),
                   tapewindow::TextOf(tapewindow::Text::Split, c.language),
                   "the split's caption" + at);
        Check(program.Close() == 0, "the program ended with 0" + at);
    }
}

// The window as it drew itself, its frame and title bar with it, copied from its own pixels into
// a 24-bit BMP file: under wine without a window manager a dialog taken from the screen comes
// out black, and one asked to print itself draws only its background.
void SavePicture(HWND window, const std::wstring& file) {
    RECT outer;
    ::GetWindowRect(window, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = -height; // top row first
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                        &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    HDC own = ::GetWindowDC(window);
    const bool drawn = ::BitBlt(dc, 0, 0, width, height, own, 0, 0, SRCCOPY) != FALSE;
    ::ReleaseDC(window, own);
    ::GdiFlush();
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    BITMAPFILEHEADER head{};
    head.bfType = 0x4D42; // "BM"
    head.bfOffBits = sizeof(head) + sizeof(header);
    head.bfSize = head.bfOffBits + stride * static_cast<DWORD>(height);
    std::ofstream out(std::filesystem::path(file), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&head), sizeof(head));
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(stride) * height);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    Check(drawn && out.good(), "the picture of " + Narrow(file) + " drawn and written");
}

// Not a test: the pictures of the three dialogs for the documentation, in the system's language,
// on the passes of one tape in FOLDER, each as FOLDER/dialog-NAME.bmp.
void DialogPictures(const Setting& s) {
    auto window = Window(UserLanguage());
    window->AddPaths({Narrow(WindowsName(s.folder))});
    EachDialog(*window, [&](const char* name, HWND dialog) {
        PumpFor(0.5); // the paint
        SavePicture(dialog, s.File(std::string("dialog-") + name + ".bmp"));
    });
}

const std::map<std::string, void (*)(const Setting&)> Cases = {
    {"layout", Layout},
    {"examine", Examine},
    {"report_split", ReportAndSplit},
    {"merge", Merge},
    {"close_mid_run", CloseMidRun},
    {"session_end_mid_run", SessionEndMidRun},
    {"fix", Fix},
    {"fix_mask", FixMask},
    {"dialog_layout", DialogLayout},
    {"system_language", SystemLanguage},
    {"dialog_pictures", DialogPictures},
};

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 5 || !Cases.contains(Narrow(argv[1]))) {
        std::fprintf(stderr, "usage: tapewindow_win32_tests CASE FOLDER CLI_EXE TAPE_EXE\n");
        return 2;
    }
    // As the program's manifest asks.
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES;
    ::InitCommonControlsEx(&controls);
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::string name = Narrow(argv[1]);
    const Setting setting{Narrow(argv[2]), WindowsName(Narrow(argv[3])),
                          WindowsName(Narrow(argv[4]))};
    try {
        Cases.at(name)(setting);
    } catch (const CheckFailed& failure) {
        std::fprintf(stderr, "%s: FAILED: %s\n", name.c_str(), failure.what.c_str());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: FAILED: %s\n", name.c_str(), error.what());
        return 1;
    }
    std::printf("%s: passed\n", name.c_str());
    return 0;
}
