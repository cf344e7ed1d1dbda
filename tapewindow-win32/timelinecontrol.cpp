#include "tapewindow-win32/timelinecontrol.h"

#include "win32/dpi.h"
#include "win32/text.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// At 96 dpi, as the Qt widget draws them.
constexpr int OverviewHeight = 18;
constexpr int MarksHeight = 12;
constexpr int OverviewGap = 4;
constexpr double WheelStep = 1.25; // zoom of one notch of the wheel
constexpr UINT_PTR TipId = 1;

COLORREF ColourOf(Severity severity) {
    const tapewindow::Rgb c = tapewindow::SeverityColours[static_cast<int>(severity)];
    return RGB(c.r, c.g, c.b);
}

const std::pair<FrameMarkFlag, COLORREF> MarkColours[] = {
    {MarkTakeStart, RGB(0x1f, 0x4e, 0x99)},
    {MarkTimecodeBreak, RGB(0x8e, 0x44, 0xad)},
    {MarkRecordingJump, RGB(0x11, 0x7a, 0x65)},
    {MarkAspectChange, RGB(0x55, 0x55, 0x55)},
};

void Fill(HDC dc, int left, int top, int width, int height, COLORREF colour) {
    const RECT r{left, top, left + width, top + height};
    ::SetBkColor(dc, colour);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr); // fills without a brush
}

// Draws the columns of `view` in the band from `top`, `height` high; `marks` below the damage.
void PaintColumns(HDC dc, const FrameTimeline& timeline, const tapewindow::TimelineView& view,
                  int width, int top, int height, int marksHeight) {
    const int damageHeight = height - marksHeight;
    const int rowHeight = std::max(damageHeight / tapewindow::TimelineRows, 2);
    for (int x = 0; x < width; ++x) {
        if (view.FrameAt(x) < 0) {
            break;
        }
        const tapewindow::TimelineColumn column = view.ColumnAt(timeline, x);
        for (int r = 0; r < tapewindow::TimelineRows; ++r) {
            Fill(dc, x, top + r * rowHeight, 1, rowHeight - 1, ColourOf(column.rows[r]));
        }
        int y = top + damageHeight;
        for (const auto& [flag, colour] : MarkColours) {
            if (marksHeight > 0 && (column.flags & flag) != 0) {
                Fill(dc, x, y, 1, marksHeight / 4, colour);
            }
            y += marksHeight / 4;
        }
    }
}

} // namespace

void TimelineControl::Register(HINSTANCE instance) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = Procedure;
    type.hInstance = instance;
    type.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
    type.lpszClassName = ClassName;
    ::RegisterClassExW(&type);
}

TimelineControl* TimelineControl::Of(HWND window) {
    return reinterpret_cast<TimelineControl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

TimelineControl::TimelineControl(HWND window) : window_(window) {
    tip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window,
                             nullptr, nullptr, nullptr);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = TipId;
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 600); // lines of their own
}

TimelineControl::~TimelineControl() = default;

int TimelineControl::Dpi() const {
    return WindowDpi(window_);
}

int TimelineControl::OverviewTop() const {
    return height_ - Scaled(OverviewHeight, Dpi());
}

void TimelineControl::SetTimeline(const FrameTimeline* timeline, bool sameFile) {
    const bool keep = sameFile && timeline != nullptr && timeline_ != nullptr &&
                      timeline->Frames() == timeline_->Frames();
    timeline_ = timeline;
    if (keep) {
        ::InvalidateRect(window_, nullptr, FALSE);
        return;
    }
    const std::int64_t frames = timeline_ != nullptr ? timeline_->Frames() : 0;
    view_.Reset(frames, width_);
    overview_.Reset(frames, width_);
    tipFrame_ = -1;
    ::InvalidateRect(window_, nullptr, FALSE);
}

std::wstring TimelineControl::TipAt(int x) const {
    const std::int64_t frame = view_.FrameAt(x);
    if (timeline_ == nullptr || frame < 0) {
        return {};
    }
    const FrameMark& mark = timeline_->At(frame);
    using tapewindow::Text;
    char line[256];
    std::snprintf(line, sizeof line, "%s %lld\n%s %d + %d / %d\n%s %d + %d / %d",
                  tapewindow::TextOf(Text::TipFrame, language_), static_cast<long long>(frame),
                  tapewindow::TextOf(Text::TipVideo, language_), mark.videoEven, mark.videoOdd,
                  2 * VideoBlocksPerHead, tapewindow::TextOf(Text::TipAudio, language_),
                  mark.audioEven, mark.audioOdd, 2 * AudioBlocksPerHead);
    return Widen(line);
}

void TimelineControl::Paint(HDC dc, int width, int height) const {
    Fill(dc, 0, 0, width, height, ::GetSysColor(COLOR_WINDOW));
    if (timeline_ == nullptr || timeline_->Frames() == 0) {
        return;
    }
    const int dpi = Dpi();
    const int overviewTop = OverviewTop();
    PaintColumns(dc, *timeline_, view_, width, 0, overviewTop - Scaled(OverviewGap, dpi),
                 Scaled(MarksHeight, dpi));
    PaintColumns(dc, *timeline_, overview_, width, overviewTop, Scaled(OverviewHeight, dpi), 0);
    // The stretch the view shows, framed in the overview.
    const double scale = static_cast<double>(width) / static_cast<double>(timeline_->Frames());
    const int left = static_cast<int>(static_cast<double>(view_.FirstFrame()) * scale);
    const int shown =
        std::max(2, static_cast<int>(static_cast<double>(view_.ShownFrames()) * scale));
    const RECT frame{left, overviewTop, std::min(left + shown, width), height};
    HBRUSH pen = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOWTEXT));
    ::FrameRect(dc, &frame, pen);
    ::DeleteObject(pen);
}

LRESULT CALLBACK TimelineControl::Procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_NCCREATE) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(new TimelineControl(window)));
    }
    TimelineControl* control = Of(window);
    if (control == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete control;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return control->Handle(message, wParam, lParam);
}

LRESULT TimelineControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: {
        width_ = std::max(1, static_cast<int>(LOWORD(lParam)));
        height_ = std::max(1, static_cast<int>(HIWORD(lParam)));
        view_.Resize(width_);
        overview_.Reset(timeline_ != nullptr ? timeline_->Frames() : 0, width_);
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = window_;
        tool.uId = TipId;
        ::GetClientRect(window_, &tool.rect);
        ::SendMessageW(tip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
        ::InvalidateRect(window_, nullptr, FALSE);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // painted whole, without flicker
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(window_, &ps);
        // Drawn off the screen first, then shown at once.
        HDC memory = ::CreateCompatibleDC(dc);
        HBITMAP bitmap = ::CreateCompatibleBitmap(dc, width_, height_);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        Paint(memory, width_, height_);
        ::BitBlt(dc, 0, 0, width_, height_, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::EndPaint(window_, &ps);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; // on the screen
        ::ScreenToClient(window_, &at);
        const double notches = GET_WHEEL_DELTA_WPARAM(wParam) / static_cast<double>(WHEEL_DELTA);
        view_.Zoom(std::pow(WheelStep, notches), at.x);
        ::InvalidateRect(window_, nullptr, FALSE);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        const int x = GET_X_LPARAM(lParam);
        ::SetFocus(window_); // the wheel comes to the control pointed at
        if (GET_Y_LPARAM(lParam) >= OverviewTop() && timeline_ != nullptr) {
            view_.CentreOn(overview_.FrameAt(x));
            ::InvalidateRect(window_, nullptr, FALSE);
            return 0;
        }
        dragX_ = x;
        ::SetCapture(window_);
        return 0;
    }
    case WM_LBUTTONUP:
        dragX_ = -1;
        ::ReleaseCapture();
        return 0;
    case WM_MOUSEMOVE: {
        const int x = GET_X_LPARAM(lParam);
        if ((wParam & MK_LBUTTON) != 0 && dragX_ >= 0) {
            view_.Scroll(dragX_ - x);
            dragX_ = x;
            ::InvalidateRect(window_, nullptr, FALSE);
        }
        tipX_ = x;
        const std::int64_t frame = view_.FrameAt(x);
        if (frame != tipFrame_) { // another frame: the tooltip follows
            tipFrame_ = frame;
            ::SendMessageW(tip_, TTM_UPDATE, 0, 0);
        }
        return 0;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom == tip_ && header->code == TTN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            tipText_ = TipAt(tipX_);
            info->lpszText = tipText_.data(); // empty: no tip
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}
