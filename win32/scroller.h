#pragma once

#include <windows.h>

// Scrolls a window's children when the window is made smaller than they need; resizing moves
// or resizes none of them otherwise.
class Scroller {
public:
    // The area the children need, from the client area's origin.
    void SetContent(HWND window, SIZE content);
    // WM_SIZE, WM_HSCROLL and WM_VSCROLL.
    void Resized();
    void Scroll(int bar, int request);
    // Back to the children's own places, before they are placed anew.
    void ScrollHome();

private:
    void ScrollTo(int bar, int position);

    HWND window_ = nullptr;
    SIZE content_{};
    POINT offset_{}; // how far the children are scrolled
};
