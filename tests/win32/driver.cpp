/*
 * Drives reeltune.exe from a separate process through Win32 messages. Program starts the
 * executable, waits for its TFormMain window by title, and reaches each control by the ID the form
 * table gives it. Sent messages use SMTO_ABORTIFHUNG with a 5-second limit, so a busy window
 * cannot block the driver; posted ones return at once. Dialogs are visible #32770 windows on the
 * program's first thread, answered by posting WM_COMMAND. Failures throw CheckFailed for the
 * caller to report.
 */
#include "tests/win32/driver.h"

#include "win32/text.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr DWORD MessageTimeout = 5000; // ms for one message to a busy window
constexpr DWORD PollInterval = 20;     // ms
// wine's file dialogs keep the name in a combo box, or in an edit in older templates.
constexpr int FileNameCombo = 0x047c; // cmb13
constexpr int FileNameEdit = 0x0480;  // edt1

// The zeroed 64-character buffer gives an empty name if the call fails; longer class names are cut
// short.
std::wstring ClassName(HWND hwnd) {
    wchar_t name[64] = {};
    ::GetClassNameW(hwnd, name, 64);
    return name;
}

// Returns nullptr when neither control exists, which is how IsFileDialog tells a message box from
// a file dialog.
HWND FileNameControl(HWND dialog) {
    HWND combo = ::GetDlgItem(dialog, FileNameCombo);
    return combo ? combo : ::GetDlgItem(dialog, FileNameEdit);
}

struct DialogSearch {
    DWORD thread;
    HWND found;
};

// Returning FALSE ends EnumWindows at the first match, so only one dialog is reported even if
// several are up.
BOOL CALLBACK FindDialog(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<DialogSearch*>(lParam);
    if (::GetWindowThreadProcessId(hwnd, nullptr) == search->thread && ::IsWindowVisible(hwnd) &&
        ClassName(hwnd) == L"#32770") {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindMessageText(HWND hwnd, LPARAM lParam) {
    auto* text = reinterpret_cast<std::string*>(lParam);
    // Both spellings are checked because the comparison is case-sensitive. The longest text wins,
    // so an icon's empty static text never replaces the message.
    if (ClassName(hwnd) == L"Static" || ClassName(hwnd) == L"STATIC") {
        const std::string t = WindowText(hwnd);
        if (t.size() > text->size()) {
            *text = t;
        }
    }
    return TRUE;
}

} // namespace

void Check(bool condition, std::string_view what) {
    if (!condition) {
        throw CheckFailed{std::string(what)};
    }
}

void CheckEqual(const std::string& actual, std::string_view expected, std::string_view what) {
    if (actual != expected) {
        throw CheckFailed{std::string(what) + ": \"" + actual + "\", expected \"" +
                          std::string(expected) + "\""};
    }
}

// The condition is tested before the deadline, so one that holds at the last poll still passes;
// for example, 0.5 seconds allows about 25 polls of 20 ms.
void WaitUntil(const std::function<bool()>& done, std::string_view what, double seconds) {
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    while (!done()) {
        if (::GetTickCount64() > end) {
            throw CheckFailed{"timed out waiting for " + std::string(what)};
        }
        ::Sleep(PollInterval);
    }
}

// For example, "/tmp/a b" becomes L"Z:\tmp\a b"; spaces are not quoted.
std::wstring WindowsName(std::string_view unixName) {
    std::wstring name = L"Z:" + Widen(unixName);
    for (wchar_t& c : name) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return name;
}

// WM_GETTEXT is given the buffer size, terminator included, so the text is cut at 4095 characters.
// On a timeout, copied stays 0 and the result is empty.
std::string WindowText(HWND hwnd) {
    std::vector<wchar_t> text(4096, L'\0');
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                          SMTO_ABORTIFHUNG, MessageTimeout, &copied);
    return Narrow(std::wstring_view(text.data(), copied));
}

void SetWindowText(HWND hwnd, std::string_view text) {
    const std::wstring wide = Widen(text);
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()),
                          SMTO_ABORTIFHUNG, MessageTimeout, &result);
}

Program::Program(const std::wstring& exe) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // Only the quoted path goes on the command line, so a path with spaces stays a single
    // argument. The buffer must be writable because CreateProcessW may modify it.
    std::wstring commandLine = L"\"" + exe + L"\"";
    Check(::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &process_) != FALSE,
          "reeltune.exe starts");
    const std::wstring title = Widen(MainForm.title);
    WaitUntil(
        [&] {
            form_ = ::FindWindowW(L"TFormMain", title.c_str());
            return form_ && ::IsWindowVisible(form_);
        },
        "the window to appear");
}

Program::~Program() {
    DWORD code = 0;
    // A zero wait only polls the process; one still running is killed with exit code 1 and given
    // MessageTimeout to go.
    if (!Ended(0, code)) {
        ::TerminateProcess(process_.hProcess, 1);
        ::WaitForSingleObject(process_.hProcess, MessageTimeout);
    }
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
}

HWND Program::Control(std::string_view name) const {
    const FormControl* control = FindFormControl(name);
    Check(control != nullptr, "a control of the table: " + std::string(name));
    // Entries with no window, such as the dialogs, give nullptr here, which Layout relies on.
    return ::GetDlgItem(form_, FormControlId(*control));
}

bool Program::Checked(std::string_view name) const {
    DWORD_PTR state = 0;
    ::SendMessageTimeoutW(Control(name), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, MessageTimeout,
                          &state);
    // On a timeout, state stays 0 and reads as unchecked.
    return state == BST_CHECKED;
}

int Program::State() const {
    // The driver treats 0 as idle.
    return static_cast<int>(::GetWindowLongPtrW(Control("ButtonStart"), GWLP_USERDATA));
}

HWND Program::Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    ::GetGUIThreadInfo(process_.dwThreadId, &info);
    return info.hwndFocus;
}

void Program::Click(std::string_view name) const {
    DWORD_PTR result = 0;
    // A send that times out fails the check. A click that opens a run's modal loop would not
    // return in time, which is why Start goes through PostClick.
    Check(::SendMessageTimeoutW(Control(name), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, MessageTimeout,
                                &result) != 0,
          "a click on " + std::string(name));
}

void Program::PostClick(std::string_view name) const {
    ::PostMessageW(Control(name), BM_CLICK, 0, 0);
}

void Program::Type(std::string_view name, std::string_view keys) const {
    // Each character goes through the control's own WM_CHAR handling, so its mask filtering
    // applies.
    for (const wchar_t c : Widen(keys)) {
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(Control(name), WM_CHAR, c, 1, SMTO_ABORTIFHUNG, MessageTimeout,
                              &result);
    }
}

void Program::PostKey(HWND hwnd, WORD key) const {
    ::PostMessageW(hwnd, WM_KEYDOWN, key, 1);
    ::PostMessageW(hwnd, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
}

HWND Program::Dialog() const {
    DialogSearch search{process_.dwThreadId, nullptr};
    ::EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND Program::WaitForDialog(double seconds) const {
    HWND dialog = nullptr;
    WaitUntil([&] { return (dialog = Dialog()) != nullptr; }, "a dialog", seconds);
    return dialog;
}

// The caption is checked once, after the wait, so a wrong caption fails at once instead of timing
// out.
void Program::WaitUntilDone(std::string_view label) const {
    WaitUntil(
        [&] {
            return Text("LabelFrameNum") == label && State() == 0 && Enabled("ButtonStart") &&
                   !Dialog();
        },
        "the run to end with \"" + std::string(label) + "\"");
    CheckEqual(Text("ButtonStart"), "нАчать", "Start's caption after the run");
}

bool Program::Ended(double seconds, DWORD& code) const {
    // A timeout and a failed wait both return false, and then code is left unchanged.
    if (::WaitForSingleObject(process_.hProcess, static_cast<DWORD>(seconds * 1000)) !=
        WAIT_OBJECT_0) {
        return false;
    }
    ::GetExitCodeProcess(process_.hProcess, &code);
    return true;
}

bool IsFileDialog(HWND dialog) {
    return FileNameControl(dialog) != nullptr;
}

std::string ProposedName(HWND dialog) {
    return WindowText(FileNameControl(dialog));
}

void AnswerFileDialog(HWND dialog, const std::wstring* name) {
    // A null name keeps the proposed one. The OK press is posted, so this returns before the
    // dialog acts on it.
    if (name) {
        SetWindowText(FileNameControl(dialog), Narrow(*name));
    }
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
}

std::string MessageText(HWND dialog) {
    std::string text;
    ::EnumChildWindows(dialog, FindMessageText, reinterpret_cast<LPARAM>(&text));
    return text;
}

bool HasCancel(HWND dialog) {
    // An IDCANCEL button that exists but is hidden counts as no Cancel.
    return ::GetDlgItem(dialog, IDCANCEL) != nullptr &&
           ::IsWindowVisible(::GetDlgItem(dialog, IDCANCEL));
}

void AnswerMessage(HWND dialog, int button) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, button)));
}

std::string FileBytes(const std::wstring& name) {
    // The path is built from the wide name, so non-ASCII names open.
    std::ifstream in(std::filesystem::path(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool FileExists(const std::wstring& name) {
    return ::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteFile(const std::wstring& name, std::string_view bytes) {
    std::ofstream out(std::filesystem::path(name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // good() is false if either the open or the write failed.
    Check(out.good(), "a file written");
}
