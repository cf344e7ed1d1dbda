#pragma once

// Drives reeltune.exe from another process, as a user would: its controls found by their IDs
// from the window's table, clicks and keys posted to them, the system's dialogs answered
// through their own controls. Every wait is bounded.

#include "run/mainform.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

// A failed check: the case stops and the driver reports it.
struct CheckFailed {
    std::string what;
};

void Check(bool condition, std::string_view what);
void CheckEqual(const std::string& actual, std::string_view expected, std::string_view what);

// Waits until `done` holds, up to `seconds`; fails with `what` otherwise.
void WaitUntil(const std::function<bool()>& done, std::string_view what, double seconds = 30);

// A Unix name as wine's Windows name for it (drive Z: is the root).
std::wstring WindowsName(std::string_view unixName);

std::string WindowText(HWND hwnd);
void SetWindowText(HWND hwnd, std::string_view text);

class Program {
public:
    explicit Program(const std::wstring& exe);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    HWND Form() const { return form_; }
    HWND Control(std::string_view name) const;
    std::string Text(std::string_view name) const { return WindowText(Control(name)); }
    bool Checked(std::string_view name) const;
    bool Enabled(std::string_view name) const { return ::IsWindowEnabled(Control(name)) != FALSE; }
    // The run's state, which the Start button's window keeps.
    int State() const;
    // The control that has the keyboard focus.
    HWND Focus() const;

    // A click handled before this returns; Start's must be posted, as a run happens inside it.
    void Click(std::string_view name) const;
    void PostClick(std::string_view name) const;
    // Types into the timecode field, as the keyboard would.
    void Type(std::string_view name, std::string_view keys) const;
    void PostKey(std::string_view name, WORD key) const { PostKey(Control(name), key); }
    void PostKey(HWND hwnd, WORD key) const;

    // A dialog of the program's that is up now: a message box or a file dialog; nullptr if none.
    HWND Dialog() const;
    HWND WaitForDialog(double seconds = 30) const;
    // Waits until the run has ended with `label` and the controls are back.
    void WaitUntilDone(std::string_view label) const;
    // Whether the program ends within `seconds`, and its exit code then.
    bool Ended(double seconds, DWORD& code) const;

private:
    PROCESS_INFORMATION process_{};
    HWND form_ = nullptr;
};

// A file dialog: the name it proposes, and answering it with a name, or OK as it is.
bool IsFileDialog(HWND dialog);
std::string ProposedName(HWND dialog);
void AnswerFileDialog(HWND dialog, const std::wstring* name);
// A message box: its text, whether it offers Cancel, and an answer (IDOK or IDCANCEL).
std::string MessageText(HWND dialog);
bool HasCancel(HWND dialog);
void AnswerMessage(HWND dialog, int button);

// Reads a whole file; an empty string if it cannot.
std::string FileBytes(const std::wstring& name);
bool FileExists(const std::wstring& name);
void WriteFile(const std::wstring& name, std::string_view bytes);
