#include "win32/components.h"

#include "win32/dpi.h"
#include "win32/text.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace {

struct SystemClass {
    const wchar_t* name;
    DWORD style;
    DWORD extendedStyle;
};

SystemClass ClassOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::Label:
        // A label is one line: it sizes itself to its text, which never wraps.
        return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    case ControlKind::Button:
        return {L"BUTTON", BS_PUSHBUTTON, 0};
    case ControlKind::GroupBox:
        return {L"BUTTON", BS_GROUPBOX, 0};
    case ControlKind::RadioButton:
        return {L"BUTTON", BS_AUTORADIOBUTTON, 0};
    case ControlKind::CheckBox:
        return {L"BUTTON", BS_AUTOCHECKBOX, 0};
    case ControlKind::ProgressBar:
        return {PROGRESS_CLASSW, 0, 0};
    case ControlKind::Edit:
    case ControlKind::MaskEdit:
        return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::OpenDialog:
    case ControlKind::SaveDialog:
        break;
    }
    return {nullptr, 0, 0};
}

} // namespace

Place PlaceInWindow(const FormControl& control, int dpi) {
    // Each place is scaled on its own, so that a control keeps its scaled place within its
    // group box as well as in the window.
    Place place = Scaled(control.place, dpi);
    for (const FormControl* parent = FindFormControl(control.parent); parent;
         parent = FindFormControl(parent->parent)) {
        place.left += Scaled(parent->place.left, dpi);
        place.top += Scaled(parent->place.top, dpi);
    }
    return place;
}

HWND CreateComponent(HWND window, HINSTANCE instance, const FormControl& control,
                     const FormControl* previous, int dpi) {
    const SystemClass system = ClassOf(control.kind);
    if (!system.name) {
        return nullptr;
    }
    DWORD style = WS_CHILD | WS_VISIBLE | system.style;
    if (control.tabStop) {
        style |= WS_TABSTOP;
    }
    // Radio buttons in a row form one group: the arrows move within it, Tab enters it at the
    // checked one. Every other control is a group of its own.
    const bool continuesRadioGroup = control.kind == ControlKind::RadioButton && previous &&
                                     previous->kind == ControlKind::RadioButton;
    if (!continuesRadioGroup) {
        style |= WS_GROUP;
    }
    if (control.readOnly) {
        style |= ES_READONLY;
    }
    const Place place = PlaceInWindow(control, dpi);
    const std::wstring caption = Widen(control.caption);
    HWND hwnd = ::CreateWindowExW(
        system.extendedStyle, system.name, caption.c_str(), style, place.left, place.top,
        place.width, place.height, window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(FormControlId(control))), instance, nullptr);
    if (control.checked) {
        ::SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    }
    return hwnd;
}

namespace {

SIZE TextSize(HWND label, const std::wstring& text) {
    HDC dc = ::GetDC(label);
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    // Measured as the label draws it.
    RECT rect{};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
                DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SIZE size{rect.right - rect.left, rect.bottom - rect.top};
    // A font narrowed to fit (see fonts.h) may draw a little wider than it measures: half a
    // letter more keeps the last one whole.
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    size.cx += metrics.tmAveCharWidth / 2;
    ::SelectObject(dc, old);
    ::ReleaseDC(label, dc);
    return size;
}

std::wstring TextOf(HWND hwnd) {
    const int length = ::GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(std::max(::GetWindowTextW(hwnd, text.data(), length + 1), 0)));
    return text;
}

} // namespace

void FitLabelToText(HWND label) {
    const SIZE size = TextSize(label, TextOf(label));
    ::SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetLabelText(HWND label, const std::wstring& text) {
    // The label changes its size with its text: the window behind both the old and the new
    // rectangle is erased and the label drawn whole, so no letter of the old text stays and
    // none of the new one is missing.
    HWND window = ::GetParent(label);
    RECT old;
    ::GetWindowRect(label, &old);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&old), 2);
    const SIZE size = TextSize(label, text);
    ::SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    ::SetWindowTextW(label, text.c_str());
    RECT now;
    ::GetWindowRect(label, &now);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&now), 2);
    RECT both;
    ::UnionRect(&both, &old, &now);
    ::RedrawWindow(window, &both, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
