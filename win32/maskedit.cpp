/*
 * Puts a subclass procedure in front of a system EDIT so that every change to its text goes
 * through field_. Keys, pastes, cuts and clears become calls on the TimecodeField, and Show uses
 * the caret each call returns either to redraw the whole text or to beep. A tracking balloon
 * tooltip, owned by the top-level window, carries the hint. Attach must run before any message
 * reaches Handle, which relies on edit_, hint_ and field_.
 */
#include "win32/maskedit.h"

#include "win32/text.h"

#include <commctrl.h>

#include <string>
#include <utility>

namespace {

// Posted to the edit itself, so the focus is taken back only after the focus change that is under
// way has finished.
constexpr UINT WM_TAKEBACKFOCUS = WM_APP + 1;
constexpr UINT_PTR SubclassId = 1;
constexpr UINT_PTR HintTimer = 1;
// After this time, WM_TIMER hides the balloon again.
constexpr UINT HintShownFor = 6000; // ms

} // namespace

void MaskEdit::Attach(HWND edit) {
    Attach(edit, Widen(IncompleteTimecodeMessage));
}

void MaskEdit::Attach(HWND edit, std::wstring hint) {
    edit_ = edit;
    hintText_ = std::move(hint);
    ::SendMessageW(edit_, EM_SETLIMITTEXT, TimecodeLength, 0);
    ::SetWindowTextW(edit_, Widen(field_.Text()).c_str());
    ::SetWindowSubclass(edit_, Proc, SubclassId, reinterpret_cast<DWORD_PTR>(this));

    // With TTF_TRACK and TTF_ABSOLUTE, the balloon appears only when ShowHint activates it, at a
    // point in screen coordinates.
    hint_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | TTS_BALLOON, 0, 0, 0, 0,
                              ::GetAncestor(edit_, GA_ROOT), nullptr, nullptr, nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // TTF_IDISHWND makes uId the edit's handle; ShowHint names the tool by the same pair.
    tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = edit_;
    tool.uId = reinterpret_cast<UINT_PTR>(edit_);
    tool.lpszText = hintText_.data();
    ::SendMessageW(hint_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(hint_, TTM_SETMAXTIPWIDTH, 0, 300);
}

void MaskEdit::RefuseToLeave() {
    if (::GetFocus() != edit_) {
        ::SetFocus(edit_);
    }
    ShowHint(true);
}

// Showing the balloon puts it at the edit's lower-left corner and restarts the timer on every
// call. Hiding it also kills the timer, so no late WM_TIMER arrives.
void MaskEdit::ShowHint(bool show) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = edit_;
    tool.uId = reinterpret_cast<UINT_PTR>(edit_);
    if (show) {
        RECT place;
        ::GetWindowRect(edit_, &place);
        ::SendMessageW(hint_, TTM_TRACKPOSITION, 0, MAKELPARAM(place.left, place.bottom));
        ::SetTimer(edit_, HintTimer, HintShownFor, nullptr);
    } else {
        ::KillTimer(edit_, HintTimer);
    }
    ::SendMessageW(hint_, TTM_TRACKACTIVATE, show, reinterpret_cast<LPARAM>(&tool));
}

TimecodeField::Selection MaskEdit::CurrentSelection() const {
    DWORD from = 0;
    DWORD to = 0;
    ::SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                   reinterpret_cast<LPARAM>(&to));
    return {static_cast<int>(from), static_cast<int>(to)};
}

// The text is set through DefSubclassProc, so WM_SETTEXT skips Handle and goes on down the chain.
// The caret collapses the selection to a single point.
void MaskEdit::Show(int caret) {
    if (caret < 0) {
        ::MessageBeep(MB_OK);
        return;
    }
    ::DefSubclassProc(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Widen(field_.Text()).c_str()));
    ::SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(caret), caret);
    if (field_.IsWhole()) {
        ShowHint(false);
    }
}

void MaskEdit::PasteClipboard() {
    std::string pasted;
    // If the clipboard cannot be opened or holds no Unicode text, an empty string still goes to
    // Paste.
    if (::OpenClipboard(edit_)) {
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(data))) {
                pasted = Narrow(text);
                ::GlobalUnlock(data);
            }
        }
        ::CloseClipboard();
    }
    Show(field_.Paste(pasted, CurrentSelection()));
}

LRESULT CALLBACK MaskEdit::Proc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR self) {
    (void)edit;
    return reinterpret_cast<MaskEdit*>(self)->Handle(message, wParam, lParam);
}

LRESULT MaskEdit::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE: {
        // Esc belongs to the field, not to the window's keyboard handling.
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        // lParam can be null when no message is being asked about.
        if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
            return DLGC_WANTMESSAGE;
        }
        break;
    }
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            if (field_.Restore()) {
                Show(TimecodeLength);
            }
            ShowHint(false);
            return 0;
        }
        // Delete never arrives as WM_CHAR, so it is erased here. The second argument of Erase is
        // true only for Backspace.
        if (wParam == VK_DELETE) {
            Show(field_.Erase(CurrentSelection(), false));
            return 0;
        }
        break;
    case WM_CHAR: {
        const wchar_t c = static_cast<wchar_t>(wParam);
        if (c == VK_BACK) {
            Show(field_.Erase(CurrentSelection(), true));
        } else if (c == 0x16) { // Ctrl+V
            PasteClipboard();
        } else if (c == 0x18) { // Ctrl+X
            ::DefSubclassProc(edit_, WM_COPY, 0, 0);
            Show(field_.Erase(CurrentSelection(), false));
        } else if (c == 0x01 || c == 0x03) { // Ctrl+A, Ctrl+C: as the edit does them
            break;
        } else if (c >= L' ') {
            // Characters outside ASCII reach Type as '\0'.
            Show(field_.Type(c < 0x80 ? static_cast<char>(c) : '\0', CurrentSelection()));
        }
        return 0; // Esc, Ctrl+Z and the like would break the form
    }
    case WM_PASTE:
        PasteClipboard();
        return 0;
    case WM_CUT:
        ::DefSubclassProc(edit_, WM_COPY, 0, 0);
        [[fallthrough]];
    case WM_CLEAR:
        Show(field_.Erase(CurrentSelection(), false));
        return 0;
    // The edit's own undo buffer would not match field_, so undo is refused.
    case WM_UNDO:
    case EM_UNDO:
        return FALSE;
    case WM_SETFOCUS:
        field_.Commit();
        break;
    case WM_KILLFOCUS: {
        // Leaving for another control of the window is refused while a place is empty;
        // leaving for another program, a menu or a dialog is not leaving the field.
        const HWND next = reinterpret_cast<HWND>(wParam);
        const HWND window = ::GetAncestor(edit_, GA_ROOT);
        // Focus moving to null, to a disabled edit or outside the window is let go and committed.
        if (!field_.IsWhole() && ::IsWindowEnabled(edit_) && next && ::IsChild(window, next)) {
            ::PostMessageW(edit_, WM_TAKEBACKFOCUS, 0, 0);
        } else {
            field_.Commit();
        }
        break;
    }
    case WM_TAKEBACKFOCUS:
        RefuseToLeave();
        return 0;
    case WM_TIMER:
        if (wParam == HintTimer) {
            ShowHint(false);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(edit_, Proc, SubclassId);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(edit_, message, wParam, lParam);
}
