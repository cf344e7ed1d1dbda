// The Windows window under wine, driven from outside as a user would drive it: its layout
// against the window's table, and whole runs whose results must match the run on the machine
// that made the inputs.
//   usage: reeltune_window_tests CASE REELTUNE_EXE FOLDER   (Unix names)

#include "run/mainform.h"
#include "tests/win32/driver.h"
#include "tests/win32/windowinputs.h"
#include "win32/dpi.h"
#include "win32/fonts.h"
#include "win32/text.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string Done =
    "Завершено. Обработано " + std::to_string(WindowInputs::Frames) + " кадров";
const std::string Cancelled = "Операция отменена";

struct CaseFolder {
    std::string unix;
    std::wstring File(std::string_view name) const {
        return WindowsName(unix + "/" + std::string(name));
    }
};

// What the system's class and style make of each kind of component.
struct SystemKind {
    const wchar_t* className;
    LONG buttonType; // -1: not a button
};

SystemKind Expected(ControlKind kind) {
    switch (kind) {
    case ControlKind::Label:
        return {L"Static", -1};
    case ControlKind::Button:
        return {L"Button", BS_PUSHBUTTON};
    case ControlKind::GroupBox:
        return {L"Button", BS_GROUPBOX};
    case ControlKind::RadioButton:
        return {L"Button", BS_AUTORADIOBUTTON};
    case ControlKind::CheckBox:
        return {L"Button", BS_AUTOCHECKBOX};
    case ControlKind::ProgressBar:
        return {PROGRESS_CLASSW, -1};
    default:
        return {L"Edit", -1};
    }
}

// A place relative to the parent named in the table: the form's client area or a group box.
RECT PlaceIn(const Program& p, HWND hwnd, std::string_view parent) {
    RECT rect;
    ::GetWindowRect(hwnd, &rect);
    POINT origin{0, 0};
    if (parent == FormName) {
        ::ClientToScreen(p.Form(), &origin);
    } else {
        RECT box;
        ::GetWindowRect(p.Control(parent), &box);
        origin = {box.left, box.top};
    }
    ::OffsetRect(&rect, -origin.x, -origin.y);
    return rect;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// The density the test set for the window's display (LogPixels), 96 unless told.
int ExpectedDpi() {
    const char* dpi = std::getenv("REELTUNE_DPI");
    return dpi ? std::atoi(dpi) : DesignDpi;
}

// Every caption, measured in the font the window picks for that density, fits its control
// as the window shows it.
void CheckCaptionsFit(Program& p, int dpi) {
    const FormFonts fonts(dpi);
    HDC dc = ::CreateCompatibleDC(nullptr);
    for (const FormControl& c : MainFormControls()) {
        HWND hwnd = p.Control(c.name);
        if (!hwnd || c.kind == ControlKind::ProgressBar) {
            continue;
        }
        HGDIOBJ old = ::SelectObject(dc, fonts.For(c));
        RECT rect;
        ::GetWindowRect(hwnd, &rect);
        const int width = rect.right - rect.left;
        const int text = TextWidth(dc, Widen(WindowText(hwnd)));
        const int room = c.autoSize ? width : CaptionRoom(dc, c.kind, width, dpi);
        Check(text <= room, std::string(c.name) + "'s caption fits at " + std::to_string(dpi) +
                                " dpi: " + std::to_string(text) + " of " + std::to_string(room) +
                                " pixels");
        ::SelectObject(dc, old);
    }
    ::DeleteDC(dc);
}

// The window gives the keyboard focus back to `name` once a dialog or a run is over: a key
// then goes where the user left it.
void WaitForFocusOn(const Program& p, std::string_view name, std::string_view after) {
    try {
        WaitUntil([&] { return p.Focus() == p.Control(name); }, "", 10);
    } catch (const CheckFailed&) {
        HWND focus = p.Focus();
        std::string where = "nothing";
        if (focus == p.Form()) {
            where = "the window";
        } else if (focus) {
            where = "control " + std::to_string(::GetDlgCtrlID(focus));
        }
        Check(false, "the focus back on " + std::string(name) + " after " + std::string(after) +
                         ": it is on " + where);
    }
}

// Closes every dialog of the program's, as Cancel does.
void CancelDialogs(Program& p) {
    WaitUntil(
        [&] {
            if (HWND d = p.Dialog()) {
                ::PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                ::Sleep(200);
                return false;
            }
            return true;
        },
        "the dialogs to close", 10);
}

// Enter clicks the focused button, the open dialog takes no name that does not exist, and
// once it is closed the focus is back on its button, where Space opens it again.
void CheckEnterAndOpenDialog(Program& p, const CaseFolder& f) {
    WaitUntil(
        [&] {
            if (p.Focus() != p.Control("ButtonOpenFile")) {
                p.PostKey(p.Focus(), VK_TAB);
                ::Sleep(100);
            }
            return p.Focus() == p.Control("ButtonOpenFile");
        },
        "Tab to ButtonOpenFile", 10);
    p.PostKey("ButtonOpenFile", VK_RETURN);
    HWND dialog = p.WaitForDialog(10);
    Check(IsFileDialog(dialog), "Enter opens the open dialog");
    const std::wstring missing = f.File("no such clip.dv");
    AnswerFileDialog(dialog, &missing);
    ::Sleep(1000);
    Check(p.Dialog() != nullptr, "the open dialog stays up for a file that does not exist");
    CheckEqual(p.Text("EditFileName"), "", "no input chosen");
    // Closes the dialog and whatever it says about the name.
    CancelDialogs(p);
    CheckEqual(p.Text("EditFileName"), "", "no input chosen after Cancel");
    WaitForFocusOn(p, "ButtonOpenFile", "the open dialog");
    p.PostKey(p.Focus(), VK_SPACE);
    Check(IsFileDialog(p.WaitForDialog(10)), "Space opens the open dialog again");
    CancelDialogs(p);
    WaitForFocusOn(p, "ButtonOpenFile", "the open dialog's Cancel");
}

void Layout(Program& p, const CaseFolder& f) {
    CheckEqual(WindowText(p.Form()), MainForm.title, "title");
    const int dpi = ExpectedDpi();
    Check(static_cast<int>(::GetDpiForWindow(p.Form())) == dpi,
          "the window at " + std::to_string(dpi) + " dpi");
    RECT outer;
    ::GetWindowRect(p.Form(), &outer);
    const Place& o = MainForm.outer;
    if (dpi == DesignDpi) {
        CheckEqual(Describe(outer), Describe({o.left, o.top, o.left + o.width, o.top + o.height}),
                   "the window's place and outer size");
    } else {
        // Larger at a higher density, and still on the screen's work area.
        RECT area;
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        Check(outer.right - outer.left > o.width && outer.bottom - outer.top > o.height &&
                  outer.left >= area.left && outer.top >= area.top && outer.right <= area.right &&
                  outer.bottom <= area.bottom,
              "the window scaled and on the screen: " + Describe(outer));
    }
    Check(::GetWindowLongW(p.Form(), GWL_STYLE) & WS_THICKFRAME, "a sizeable frame");

    for (const FormControl& c : MainFormControls()) {
        const std::string name(c.name);
        HWND hwnd = p.Control(c.name);
        if (c.kind == ControlKind::OpenDialog || c.kind == ControlKind::SaveDialog) {
            Check(hwnd == nullptr, name + " has no window");
            continue;
        }
        Check(hwnd != nullptr, name + " found by its ID");
        const SystemKind kind = Expected(c.kind);
        wchar_t className[64] = {};
        ::GetClassNameW(hwnd, className, 64);
        Check(_wcsicmp(className, kind.className) == 0, name + "'s class");
        const LONG style = ::GetWindowLongW(hwnd, GWL_STYLE);
        if (kind.buttonType >= 0) {
            Check((style & BS_TYPEMASK) == kind.buttonType, name + "'s button style");
        }
        const RECT place = PlaceIn(p, hwnd, c.parent);
        const Place t = Scaled(c.place, dpi);
        // A label that sizes itself to its text keeps only its corner.
        const RECT expected = {
            t.left, t.top, c.autoSize ? place.left + (place.right - place.left) : t.left + t.width,
            c.autoSize ? place.top + (place.bottom - place.top) : t.top + t.height};
        CheckEqual(Describe(place), Describe(expected), name + "'s place");
        if (c.kind != ControlKind::ProgressBar) {
            CheckEqual(WindowText(hwnd), c.caption, name + "'s caption");
        }
        Check(::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd), name + " visible and enabled");
        Check(((style & WS_TABSTOP) != 0) == c.tabStop, name + "'s tab stop");
        Check(((style & ES_READONLY) != 0) == c.readOnly || c.kind != ControlKind::Edit,
              name + " read-only");
        if (c.kind == ControlKind::RadioButton || c.kind == ControlKind::CheckBox) {
            Check(p.Checked(c.name) == c.checked, name + "'s initial check");
        }
    }
    HWND bar = p.Control("ProgressBar1");
    Check(::SendMessageW(bar, PBM_GETRANGE, TRUE, 0) == 0 &&
              ::SendMessageW(bar, PBM_GETRANGE, FALSE, 0) == 100 &&
              ::SendMessageW(bar, PBM_GETPOS, 0, 0) == 0,
          "the progress bar from 0 to 100, at 0");
    Check(p.State() == 0, "idle");

    // Resizing moves nothing; a window smaller than its controls scrolls.
    auto scrollBars = [&] {
        return ::GetWindowLongW(p.Form(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL);
    };
    const RECT before = PlaceIn(p, p.Control("CheckBoxRestore"), FormName);
    Check(scrollBars() == 0, "no scroll bars at first");
    const SIZE scaled{outer.right - outer.left, outer.bottom - outer.top};
    const SIZE larger{std::max<LONG>(scaled.cx, 800), std::max<LONG>(scaled.cy, 600)};
    for (const SIZE size : {SIZE{200, 120}, larger, scaled}) {
        ::SetWindowPos(p.Form(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        const LONG expected = size.cx < scaled.cx ? WS_HSCROLL | WS_VSCROLL : 0;
        WaitUntil([&] { return scrollBars() == expected; }, "the scroll bars", 5);
        CheckEqual(Describe(PlaceIn(p, p.Control("CheckBoxRestore"), FormName)), Describe(before),
                   "CheckBoxRestore's place after resizing");
    }

    // Tab visits the table's tab stops in its order, and comes back round.
    WaitUntil([&] { return p.Focus() == p.Control("ButtonStart"); }, "the focus on Start");
    std::vector<const FormControl*> stops;
    for (const FormControl* c : TabChain()) {
        if (c->tabStop) {
            stops.push_back(c);
        }
    }
    for (std::size_t i = 1; i <= stops.size(); ++i) {
        const FormControl& next = *stops[i % stops.size()];
        p.PostKey(p.Focus(), VK_TAB);
        WaitUntil([&] { return p.Focus() == p.Control(next.name); },
                  "Tab to " + std::string(next.name), 5);
    }
    CheckCaptionsFit(p, dpi);
    CheckEnterAndOpenDialog(p, f);
}

// Chooses the input through the open dialog, as the user does.
void ChooseInput(Program& p, const std::wstring& name) {
    p.PostClick("ButtonOpenFile");
    HWND dialog = p.WaitForDialog();
    Check(IsFileDialog(dialog), "the open dialog");
    AnswerFileDialog(dialog, &name);
    WaitUntil([&] { return Widen(p.Text("EditFileName")) == name; }, "the input's name");
    WaitUntil([&] { return !p.Dialog(); }, "the open dialog to close");
}

void SetTimecode(Program& p, std::string_view digits) {
    p.Click("CheckBoxTCcorrect");
    ::SendMessageW(p.Control("MaskEditStartTC"), EM_SETSEL, 0, 0);
    p.Type("MaskEditStartTC", digits);
}

// Confirms the save dialog with the name it proposes, which must be `proposed`.
void ConfirmSaveDialog(Program& p, std::string_view proposed) {
    HWND dialog = p.WaitForDialog();
    Check(IsFileDialog(dialog), "the save dialog");
    WaitUntil([&] { return ProposedName(dialog) == proposed; },
              "the save dialog to propose " + std::string(proposed), 10);
    AnswerFileDialog(dialog, nullptr);
    WaitUntil([&] { return p.Dialog() != dialog; }, "the save dialog to close");
}

void CheckSame(const std::wstring& actual, const std::wstring& expected, std::string_view what) {
    const std::string a = FileBytes(actual);
    Check(!a.empty(), std::string(what) + " written");
    Check(a == FileBytes(expected), std::string(what) + " byte for byte as on the host");
}

// The pixels of the label's row, from the label to the window's right edge, as on the screen.
std::vector<COLORREF> LabelRow(const Program& p) {
    RECT label;
    ::GetWindowRect(p.Control("LabelFrameNum"), &label);
    RECT client;
    ::GetClientRect(p.Form(), &client);
    ::MapWindowPoints(p.Form(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    const int width = client.right - label.left;
    const int height = label.bottom - label.top;
    HDC screen = ::GetDC(nullptr);
    HDC copy = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(copy, bitmap);
    ::BitBlt(copy, 0, 0, width, height, screen, label.left, label.top, SRCCOPY);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(::GetPixel(copy, x, y));
        }
    }
    ::SelectObject(copy, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(copy);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// The label after the run shows its last text whole and nothing of the texts before it: the
// same pixels as when the whole window is drawn afresh.
void CheckLabelDrawnWhole(const Program& p) {
    ::Sleep(300);
    const std::vector<COLORREF> shown = LabelRow(p);
    ::RedrawWindow(p.Form(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(p.Form(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    ::Sleep(300);
    const std::vector<COLORREF> fresh = LabelRow(p);
    Check(std::count(fresh.begin(), fresh.end(), fresh.front()) < std::ssize(fresh),
          "the label's text on the screen");
    std::size_t differ = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        differ += shown[i] != fresh[i];
    }
    Check(differ == 0, "the label as drawn afresh (" + std::to_string(differ) + " pixels differ)");
}

void CopyAvi(Program& p, const CaseFolder& f) {
    ChooseInput(p, f.File(WindowInputs::Avi));
    SetTimecode(p, "10000000");
    CheckEqual(p.Text("MaskEditStartTC"), WindowInputs::CopyTimecode, "the typed timecode");
    p.Click("RadioButtonARwide");
    p.PostClick("ButtonStart");
    ConfirmSaveDialog(p, "clip_out.avi");
    p.WaitUntilDone(Done);
    CheckLabelDrawnWhole(p);
    CheckEqual(p.Text("ButtonStart"), "нАчать", "Start's caption");
    Check(!::IsWindowVisible(p.Control("ProgressBar1")), "the progress bar hidden at the end");
    CheckSame(f.File("clip_out.avi"), f.File(WindowInputs::ExpectedCopy), "the copy");
    // Enter starts the next run, into a name of its own, and the focus is on Start again.
    WaitForFocusOn(p, "ButtonStart", "the run");
    p.PostKey(p.Focus(), VK_RETURN);
    HWND dialog = p.WaitForDialog(10);
    Check(IsFileDialog(dialog), "Enter starts the next run");
    const std::wstring second = f.File("second.avi");
    AnswerFileDialog(dialog, &second);
    p.WaitUntilDone(Done);
    CheckSame(second, f.File(WindowInputs::ExpectedCopy), "the second copy");
    WaitForFocusOn(p, "ButtonStart", "the second run");
}

const std::string Existing = "a file that was there before";

void EraseQuestion(Program& p, const CaseFolder& f) {
    const std::wstring output = f.File("clip_out.avi");
    WriteFile(output, Existing);
    ChooseInput(p, f.File(WindowInputs::Avi));
    SetTimecode(p, "10000000");
    p.Click("RadioButtonARwide");
    p.PostClick("ButtonStart");
    const std::string question = "Файл " + Narrow(output) + " существует. Стереть?";
    for (const int answer : {IDCANCEL, IDOK}) {
        ConfirmSaveDialog(p, "clip_out.avi");
        HWND box = p.WaitForDialog();
        Check(!IsFileDialog(box) && HasCancel(box), "a question with OK and Cancel");
        CheckEqual(MessageText(box), question, "the question");
        AnswerMessage(box, answer);
        WaitUntil([&] { return p.Dialog() != box; }, "the question to close");
        if (answer == IDCANCEL) {
            CheckEqual(FileBytes(output), Existing, "the file left as it was after Cancel");
        }
    }
    p.WaitUntilDone(Done);
    CheckSame(output, f.File(WindowInputs::ExpectedCopy), "the copy");
    WaitForFocusOn(p, "ButtonStart", "the erase question and the run");
}

void InPlace(Program& p, const CaseFolder& f) {
    ChooseInput(p, f.File(WindowInputs::Raw));
    p.Click("CheckBoxInplace");
    SetTimecode(p, "01020304");
    p.Click("RadioButtonARnormal");
    p.PostClick("ButtonStart");
    p.WaitUntilDone(Done);
    CheckSame(f.File(WindowInputs::Raw), f.File(WindowInputs::ExpectedInPlace), "the input");
}

void Restore(Program& p, const CaseFolder& f) {
    ChooseInput(p, f.File(WindowInputs::Avi));
    p.Click("CheckBoxInplace");
    p.Click("CheckBoxRestore");
    Check(!p.Checked("CheckBoxInplace") && !p.Enabled("CheckBoxInplace"),
          "restore mode unchecks and disables in-place mode");
    p.Click("RadioButtonARwide");
    p.PostClick("ButtonStart");
    ConfirmSaveDialog(p, "clip_out.dv");
    p.WaitUntilDone(Done);
    Check(!p.Enabled("CheckBoxInplace"), "in-place mode still disabled after the run");
    CheckSame(f.File("clip_out.dv"), f.File(WindowInputs::ExpectedRestore), "the restored file");
    p.Click("CheckBoxRestore");
    Check(p.Enabled("CheckBoxInplace") && !p.Checked("CheckBoxInplace"),
          "in-place mode back, unchecked");
}

// Starts a copy of the damaged file and waits for its first bad frame's message, mid-run.
HWND StartDamagedCopy(Program& p, const CaseFolder& f) {
    ChooseInput(p, f.File(WindowInputs::Damaged));
    p.PostClick("ButtonStart");
    ConfirmSaveDialog(p, "damaged_out.dv");
    HWND box = p.WaitForDialog();
    CheckEqual(MessageText(box), "Ошибка в DV", "the bad frame's message");
    Check(!HasCancel(box), "an error with OK only");
    // A copy is written under a temporary name and takes its own only once it is complete.
    Check(FileExists(f.File("damaged_out.dv.part")), "the output being written");
    Check(!FileExists(f.File("damaged_out.dv")), "nothing under the output's name yet");
    CheckEqual(p.Text("ButtonStart"), "Отмена", "Start reads Cancel during the run");
    return box;
}

// Answers each bad frame's message until `ended` holds: the run stops at the end of a step.
void OkUntil(Program& p, HWND box, const std::function<bool()>& ended) {
    WaitUntil(
        [&] {
            if (box) {
                AnswerMessage(box, IDOK);
                box = nullptr;
            }
            if (ended()) {
                return true;
            }
            box = p.Dialog();
            return false;
        },
        "the run to stop");
}

void CancelMidRun(Program& p, const CaseFolder& f) {
    HWND box = StartDamagedCopy(p, f);
    p.PostClick("ButtonStart");
    OkUntil(p, box, [&] { return p.Text("LabelFrameNum") == Cancelled; });
    p.WaitUntilDone(Cancelled);
    Check(!FileExists(f.File("damaged_out.dv")) && !FileExists(f.File("damaged_out.dv.part")),
          "the cancelled output deleted");
}

// A close attempt, or the system asking whether the session may end, during a run: the run
// stops after its step, cleans up, and then the program ends.
void EndMidRun(Program& p, const CaseFolder& f, bool sessionEnd) {
    HWND box = StartDamagedCopy(p, f);
    if (sessionEnd) {
        DWORD_PTR mayEnd = TRUE;
        ::SendMessageTimeoutW(p.Form(), WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000, &mayEnd);
        Check(mayEnd == FALSE, "the session may not end in the middle of a run");
    } else {
        ::PostMessageW(p.Form(), WM_CLOSE, 0, 0);
    }
    DWORD code = 1;
    OkUntil(p, box, [&] { return p.Ended(0, code); });
    Check(code == 0, "the program ends normally");
    Check(!FileExists(f.File("damaged_out.dv")) && !FileExists(f.File("damaged_out.dv.part")),
          "the output deleted before the end");
}

void CloseMidRun(Program& p, const CaseFolder& f) {
    EndMidRun(p, f, false);
}

void SessionEndMidRun(Program& p, const CaseFolder& f) {
    EndMidRun(p, f, true);
}

// A drop from the shell: the system hands the window a DROPFILES in memory of its own
// process, so it is written there.
void Drop(Program& p, const CaseFolder& f) {
    const std::vector<std::wstring> names = {f.File("one.dv"), f.File("two.avi"),
                                             f.File("третий клип.dv")};
    std::vector<char> block(sizeof(DROPFILES));
    for (const std::wstring& name : names) {
        const char* bytes = reinterpret_cast<const char*>(name.c_str());
        block.insert(block.end(), bytes, bytes + (name.size() + 1) * sizeof(wchar_t));
    }
    block.resize(block.size() + sizeof(wchar_t), 0);
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::memcpy(block.data(), &header, sizeof(header));

    DWORD processId = 0;
    ::GetWindowThreadProcessId(p.Form(), &processId);
    const HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    Check(process != nullptr, "the window's process opened");
    void* remote =
        ::VirtualAllocEx(process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    Check(remote && ::WriteProcessMemory(process, remote, block.data(), block.size(), nullptr),
          "the drop written into the window's process");
    ::CloseHandle(process);
    ::PostMessageW(p.Form(), WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
    WaitUntil([&] { return Widen(p.Text("EditFileName")) == names.back(); },
              "the last name dropped to be the input");
}

void IncompleteTimecode(Program& p, const CaseFolder& f) {
    ChooseInput(p, f.File(WindowInputs::Avi));
    HWND field = p.Control("MaskEditStartTC");
    ::SendMessageW(field, EM_SETSEL, 3, 5);
    p.PostKey("MaskEditStartTC", VK_DELETE);
    WaitUntil([&] { return p.Text("MaskEditStartTC") == "00:__:00:00"; }, "two places emptied");
    p.Type("MaskEditStartTC", "x:");
    CheckEqual(p.Text("MaskEditStartTC"), "00:__:00:00", "only digits go in");
    p.PostClick("ButtonStart");
    // Start refuses, and the field takes the focus back.
    WaitUntil([&] { return p.Focus() == field; }, "the focus back in the timecode");
    ::Sleep(500);
    Check(!p.Dialog() && p.State() == 0, "no run");
    CheckEqual(p.Text("LabelFrameNum"), "LabelFrameNum", "the label untouched");
    // Esc brings back the last whole timecode, and then Start runs.
    p.PostKey("MaskEditStartTC", VK_ESCAPE);
    WaitUntil([&] { return p.Text("MaskEditStartTC") == "00:00:00:00"; },
              "the whole timecode back");
    p.PostClick("ButtonStart");
    ConfirmSaveDialog(p, "clip_out.avi");
    p.WaitUntilDone(Done);
}

using Case = void (*)(Program&, const CaseFolder&);
const std::map<std::string, Case> Cases = {
    {"layout", Layout},
    {"copy_avi", CopyAvi},
    {"erase_question", EraseQuestion},
    {"in_place", InPlace},
    {"restore", Restore},
    {"cancel_mid_run", CancelMidRun},
    {"close_mid_run", CloseMidRun},
    {"session_end_mid_run", SessionEndMidRun},
    {"drop", Drop},
    {"incomplete_timecode", IncompleteTimecode},
};

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 4 || !Cases.contains(Narrow(argv[1]))) {
        std::fprintf(stderr, "usage: reeltune_window_tests CASE REELTUNE_EXE FOLDER\n");
        return 2;
    }
    // The places this reads are the window's own pixels at any density.
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const std::string name = Narrow(argv[1]);
    const CaseFolder folder{Narrow(argv[3])};
    try {
        Program program(WindowsName(Narrow(argv[2])));
        Cases.at(name)(program, folder);
    } catch (const CheckFailed& failure) {
        std::fprintf(stderr, "%s: FAILED: %s\n", name.c_str(), failure.what.c_str());
        return 1;
    }
    std::printf("%s: passed\n", name.c_str());
    return 0;
}
