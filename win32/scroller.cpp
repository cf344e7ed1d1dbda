/*
 * Keeps a window's scroll bars sized to the children's area, and moves the children with
 * ScrollWindowEx when a bar moves. offset_ holds how far they are scrolled. Every move goes
 * through ScrollTo, which updates offset_ and the bar and shifts the children by the difference.
 * SetContent must come first: Resized and ScrollHome do nothing while window_ is null.
 */
#include "win32/scroller.h"

#include <algorithm>

void Scroller::SetContent(HWND window, SIZE content) {
    window_ = window;
    content_ = content;
    Resized();
}

void Scroller::Resized() {
    if (!window_) {
        return;
    }
    RECT client;
    ::GetClientRect(window_, &client);
    const int pages[] = {static_cast<int>(client.right), static_cast<int>(client.bottom)};
    const int ranges[] = {static_cast<int>(content_.cx), static_cast<int>(content_.cy)};
    const int bars[] = {SB_HORZ, SB_VERT};
    // Example: content 800 tall, scrolled to 400, window grown to 600 tall. The limit is max(800 -
    // 600, 0) = 200, so the children scroll back to 200.
    for (int i = 0; i < 2; ++i) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        // nMax is the last pixel: content 500 wide gives a range of 0 to 499.
        info.nMax = ranges[i] - 1;
        info.nPage = static_cast<UINT>(std::max(pages[i], 0));
        ::SetScrollInfo(window_, bars[i], &info, TRUE);
        // A larger window shows more of the children: scroll back as far as needed.
        ScrollTo(bars[i],
                 std::min<int>(i == 0 ? offset_.x : offset_.y, std::max(ranges[i] - pages[i], 0)));
    }
}

void Scroller::Scroll(int bar, int request) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    ::GetScrollInfo(window_, bar, &info);
    constexpr int Line = 16;
    int position = info.nPos;
    switch (request) {
    case SB_LINEUP:
        position -= Line;
        break;
    case SB_LINEDOWN:
        position += Line;
        break;
    case SB_PAGEUP:
        position -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return;
    }
    // A range of 0 to 799 with a page of 300 gives 500, the offset that puts the last pixel at the
    // bottom edge.
    const int last = std::max(info.nMax - static_cast<int>(info.nPage) + 1, 0);
    ScrollTo(bar, std::clamp(position, 0, last));
}

void Scroller::ScrollTo(int bar, int position) {
    LONG& offset = bar == SB_HORZ ? offset_.x : offset_.y;
    // Scrolling down from 0 to 16 gives delta -16, which moves the children up by 16 pixels.
    const int delta = offset - position;
    if (delta == 0) {
        return;
    }
    offset = position;
    ::SetScrollPos(window_, bar, position, TRUE);
    ::ScrollWindowEx(window_, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr,
                     nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

void Scroller::ScrollHome() {
    if (window_) {
        ScrollTo(SB_HORZ, 0);
        ScrollTo(SB_VERT, 0);
    }
}
