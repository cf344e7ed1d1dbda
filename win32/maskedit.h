#pragma once

#include "run/timecodefield.h"

#include <windows.h>

#include <string>

// The start timecode field: the system's EDIT with the rules of TimecodeField in front of it.
// It keeps the focus within the window while a place is empty, and Esc abandons the edit.
class MaskEdit {
public:
    // Takes over `edit`, which shows the field's text from then on; `hint` says why the field
    // keeps the focus, in the window's language.
    void Attach(HWND edit);
    void Attach(HWND edit, std::wstring hint);

    bool IsComplete() const { return field_.IsWhole(); }
    // Tells the user why the field cannot be left, and keeps the focus in it.
    void RefuseToLeave();

private:
    static LRESULT CALLBACK Proc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR self);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    TimecodeField::Selection CurrentSelection() const;
    // Shows the field's text with the caret at `caret`; -1 refuses the key with a beep.
    void Show(int caret);
    void PasteClipboard();
    void ShowHint(bool show);

    HWND edit_ = nullptr;
    HWND hint_ = nullptr;
    std::wstring hintText_;
    TimecodeField field_;
};
