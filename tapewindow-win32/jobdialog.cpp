/*
 * Builds the shared frame of a job's dialog. The constructor registers the window class once per
 * module, creates a window centred on the owner whose client area is the design size scaled to the
 * owner's dpi, and makes the message font. Subclasses make their controls through Make and its
 * wrappers, which give each control that font, and then call Show, which lays them out and
 * disables the owner. Procedure ties the window to its object through the user data set on
 * WM_NCCREATE and routes commands, sizing and closing to it. Close re-enables the owner, destroys
 * the window and posts WM_TAPE_DIALOG_CLOSED so the owner can let the object go.
 */
#include "tapewindow-win32/jobdialog.h"

#include "win32/dpi.h"
#include "win32/text.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

namespace {

// One class is shared by every job's dialog and registered by the first one constructed.
constexpr const wchar_t* DialogClass = L"ReeltuneTapeJob";
constexpr DWORD DialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
// Room at 96 dpi beside a column's heading for the header's margins either side of its text:
// the list's own sizing to a heading leaves too little under wine, which cuts the heading short.
constexpr int HeadingRoom = 16;

// The width of a heading's text in the header's font.
int HeadingWidth(HWND header, int column) {
    wchar_t text[256] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    // A heading that cannot be read, or is empty, gives 0, so in FitColumns the column's autosized
    // width wins.
    if (::SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item)) == FALSE ||
        text[0] == L'\0') {
        return 0;
    }
    // The text is measured in the header's own font, selected into its device context; the
    // previous object is put back before the context is released.
    HDC dc = ::GetDC(header);
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(header, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(header, dc);
    // The room is scaled to the header's own dpi, so it grows with the text it sits beside.
    return size.cx + Scaled(HeadingRoom, WindowDpi(header));
}

} // namespace

JobDialog::JobDialog(HWND owner, tapewindow::Language language, const std::wstring& title,
                     int width, int height, JobControls controls)
    : language_(language), controls_(controls), owner_(owner) {
    // The instance is the owner's, so the class is looked up and registered in the same module
    // that creates the window.
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(owner, GWLP_HINSTANCE));
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    // GetClassInfoExW succeeds for every dialog after the first, which skips registering the class
    // again.
    if (!::GetClassInfoExW(instance, DialogClass, &type)) {
        type.cbSize = sizeof(type);
        type.lpfnWndProc = Procedure;
        type.hInstance = instance;
        type.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
        // System colour brushes are given as the colour index plus one.
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        type.lpszClassName = DialogClass;
        ::RegisterClassExW(&type);
    }
    dpi_ = WindowDpi(owner);
    const RECT client{0, 0, Scaled(width, dpi_), Scaled(height, dpi_)};
    // The outer size comes from the wanted client rectangle, the window's styles and the dpi, so
    // the scaled width and height are the client area's and not the frame's.
    const RECT outer = FrameAround(client, DialogStyle, WS_EX_DLGMODALFRAME, dpi_);
    RECT over;
    ::GetWindowRect(owner, &over);
    // Centring example: an owner at left 100 that is 1000 wide, with a dialog 820 wide, gives a
    // left edge of 100 + (1000 − 820) / 2 = 190. `this` goes in as the create parameter for
    // Procedure to pick up.
    const int w = outer.right - outer.left;
    const int h = outer.bottom - outer.top;
    ::CreateWindowExW(WS_EX_DLGMODALFRAME, DialogClass, title.c_str(), DialogStyle,
                      over.left + (over.right - over.left - w) / 2,
                      over.top + (over.bottom - over.top - h) / 2, w, h, owner, nullptr, instance,
                      this);
    LOGFONTW face{};
    // If MessageFont fails, font_ stays null and Make leaves each control with its default font.
    if (MessageFont(face, dpi_)) {
        font_ = ::CreateFontIndirectW(&face);
    }
}

JobDialog::~JobDialog() {
    // The window and its controls go before the font they use is deleted.
    Close();
    if (font_ != nullptr) {
        ::DeleteObject(font_);
    }
}

void JobDialog::Show() {
    // Before this, WM_SIZE is ignored, because the controls may not exist yet; from here on every
    // resize lays them out again.
    shown_ = true;
    RECT client;
    ::GetClientRect(window_, &client);
    LayOut(client.right, client.bottom);
    ::EnableWindow(owner_, FALSE); // modal: the tape window waits for this one
    ::ShowWindow(window_, SW_SHOW);
}

void JobDialog::Close() {
    // Close can run from WM_CLOSE and again from the destructor; window_ is cleared on
    // WM_NCDESTROY, which makes the second call do nothing.
    if (window_ == nullptr) {
        return;
    }
    // The owner first, so that the system gives it the focus back.
    ::EnableWindow(owner_, TRUE);
    ::DestroyWindow(window_);
    ::PostMessageW(owner_, WM_TAPE_DIALOG_CLOSED, 0, 0);
}

// This clears what the last job left, so its bar and message do not show during the new one.
void JobDialog::BeginJob() {
    ::SendMessageW(Item(controls_.progress), PBM_SETPOS, 0, 0);
    ::SetWindowTextW(Item(controls_.status), L"");
    SetRunning(true);
}

void JobDialog::SetRunning(bool running) {
    // running_ gates SetProgress and decides whether WM_CLOSE stops the job or closes the dialog.
    running_ = running;
    EnableControls(running);
    ::EnableWindow(Item(controls_.close), running ? FALSE : TRUE);
    ::EnableWindow(Item(controls_.stop), running ? TRUE : FALSE);
}

void JobDialog::SetProgress(int percent) {
    // Reports that arrive after the job ended are dropped, so they cannot overwrite the final
    // position that a result has set.
    if (running_) {
        ::SendMessageW(Item(controls_.progress), PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    }
}

void JobDialog::OnCommand(int id, int code) {
    // Only clicks count; other notifications, such as edit changes, are ignored.
    if (code != BN_CLICKED) {
        return;
    }
    // The Close button and IDCANCEL (Escape) both go through WM_CLOSE, so the same check on
    // running applies to them.
    if (id == controls_.stop) {
        StopRequested();
    } else if (id == controls_.close || id == IDCANCEL) {
        ::SendMessageW(window_, WM_CLOSE, 0, 0);
    } else {
        OnClick(id);
    }
}

std::wstring JobDialog::TextOf(tapewindow::Text text) const {
    return Widen(tapewindow::TextOf(text, language_));
}

int JobDialog::Px(int designLength) const {
    return Scaled(designLength, dpi_);
}

HWND JobDialog::Make(const wchar_t* type, const std::wstring& text, DWORD style, DWORD extended,
                     int id) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window_, GWLP_HINSTANCE));
    // Controls start at 1×1 at the origin until LayOut places them. The id goes in as the child
    // id, which is how Item finds the control.
    HWND control = ::CreateWindowExW(
        extended, type, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 1, 1, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    // The font is set without a redraw because the control has not been placed yet.
    if (font_ != nullptr) {
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
    return control;
}

HWND JobDialog::Button(int id, tapewindow::Text caption, DWORD style) {
    return Make(L"BUTTON", TextOf(caption), WS_TABSTOP | style, 0, id);
}

HWND JobDialog::Edit(int id, const std::wstring& text, DWORD style) {
    return Make(L"EDIT", text, WS_TABSTOP | style, WS_EX_CLIENTEDGE, id);
}

HWND JobDialog::Label(int id, const std::wstring& text) {
    return Make(L"STATIC", text, SS_LEFT | SS_NOPREFIX, 0, id);
}

HWND JobDialog::Combo(int id, const std::vector<std::wstring>& items) {
    // With no items, CB_SETCURSEL 0 selects nothing.
    HWND combo = Make(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, id);
    for (const std::wstring& item : items) {
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
    return combo;
}

HWND JobDialog::Progress(int id) {
    HWND bar = Make(PROGRESS_CLASSW, L"", 0, 0, id);
    ::SendMessageW(bar, PBM_SETRANGE32, 0, 100);
    return bar;
}

HWND JobDialog::List(int id, const std::vector<std::wstring>& headings) {
    HWND list =
        Make(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
             WS_EX_CLIENTEDGE, id);
    ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                   LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    for (std::size_t c = 0; c < headings.size(); ++c) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(headings[c].c_str());
        // Each column starts at 80 design pixels; FillList refits them to their contents.
        column.cx = Px(80);
        column.iSubItem = static_cast<int>(c);
        ::SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
    return list;
}

// Redrawing is off while rows are replaced, so the list is painted once and not row by row.
void JobDialog::FillList(HWND list, const std::vector<std::vector<std::string>>& rows) {
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const std::wstring text = Widen(rows[r][c]);
            LVITEMW item{};
            item.iItem = static_cast<int>(r);
            item.iSubItem = static_cast<int>(c);
            item.pszText = const_cast<wchar_t*>(text.c_str());
            // The first cell of a row inserts the item at index r; later cells set the subitems of
            // row r, so each row needs its first cell.
            if (c == 0) {
                item.mask = LVIF_TEXT;
                ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            } else {
                ::SendMessageW(list, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
            }
        }
    }
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    FitColumns(list);
    ::InvalidateRect(list, nullptr, TRUE);
}

void JobDialog::FitColumns(HWND list) {
    // The columns are counted through the list's header control.
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int count = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    int used = 0;
    for (int c = 0; c < count; ++c) {
        ::SendMessageW(list, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE);
        int width = std::max(static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0)),
                             HeadingWidth(header, c));
        // Example of the last column: a client 600 wide, 450 used by the others and an autosized
        // width of 100 gives 150. If the others already overflow the client, the last column keeps
        // its own width.
        if (c == count - 1) {
            // The client width measured last, once the rows have shown a vertical scroll bar.
            RECT client;
            ::GetClientRect(list, &client);
            width = std::max(width, static_cast<int>(client.right) - used);
        }
        ::SendMessageW(list, LVM_SETCOLUMNWIDTH, c, width);
        used += width;
    }
}

std::wstring JobDialog::WindowText(HWND control) {
    // One extra character makes room for the terminator; the string is then cut to the count
    // actually copied.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

void JobDialog::Move(HWND control, int left, int top, int width, int height) const {
    ::MoveWindow(control, left, top, width, height, TRUE);
}

LRESULT CALLBACK JobDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message that carries the create parameter. Messages sent before it
    // find no user data and go to the default procedure.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<JobDialog*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<JobDialog*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_COMMAND:
        self->OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_SIZE:
        // A WM_SIZE sent during creation, before Show, is skipped.
        if (self->shown_) {
            self->LayOut(LOWORD(lParam), HIWORD(lParam));
        }
        return 0;
    case WM_CLOSE:
        if (self->running_) {
            self->StopRequested(); // the dialog stays to show what the stop left
        } else {
            self->Close();
        }
        return 0;
    // The user data and window_ are cleared, so later messages and Close never reach a window that
    // has gone.
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        break;
    default:
        break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}
