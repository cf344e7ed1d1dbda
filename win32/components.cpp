#include "win32/components.h"

#include "win32/text.h"

#include <commctrl.h>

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
        return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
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

Place PlaceInWindow(const FormControl& control) {
    Place place = control.place;
    for (const FormControl* parent = FindFormControl(control.parent); parent;
         parent = FindFormControl(parent->parent)) {
        place.left += parent->place.left;
        place.top += parent->place.top;
    }
    return place;
}

HWND CreateComponent(HWND window, HINSTANCE instance, const FormControl& control,
                     const FormControl* previous) {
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
    const Place place = PlaceInWindow(control);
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

HFONT CreateTableFont(const FontFace& font) {
    // The window's texts are Russian: the Cyrillic character set makes the system take the
    // face's Cyrillic form, or the nearest face that has one, never a face that cannot show them.
    const std::wstring family = Widen(font.family);
    return ::CreateFontW(-font.pixels, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                         FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, family.c_str());
}

void FitLabelToText(HWND label) {
    const int length = ::GetWindowTextLengthW(label);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(label, text.data(), length + 1);
    HDC dc = ::GetDC(label);
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), length, &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(label, dc);
    ::SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
