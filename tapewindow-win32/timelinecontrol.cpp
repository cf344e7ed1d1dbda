/*
 * A custom window that draws a file's frame timeline as a zoomable, draggable band of coloured
 * columns above an overview band spanning all frames, with a tip window for the frame under the
 * pointer. Procedure creates a TimelineControl on WM_NCCREATE, keeps it in the window's user data,
 * deletes it on WM_NCDESTROY and passes everything else to Handle. view_ follows zoom and scroll
 * while overview_ is reset to fit every frame into the width. The tip is a child of the control's
 * parent, shown by ShowTip after a timer or at once while already visible, and hidden on wheel,
 * click, leave and destroy. SetTimeline keeps the pointers it gets, so the caller must keep them
 * alive.
 */
#include "tapewindow-win32/timelinecontrol.h"

#include "tapewindow-win32/thumbnailbitmap.h"

#include "win32/dpi.h"
#include "win32/text.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// At 96 dpi, as the Qt widget draws them.
constexpr int OverviewHeight = 18;
// Split into four bands, one per mark flag: 12 / 4 gives 3 pixels each at 96 dpi.
constexpr int MarksHeight = 12;
// Space between the main band's bottom and the overview's top.
constexpr int OverviewGap = 4;
// The factor passed to Zoom is WheelStep to the power of the notches: two notches give 1.5625, one
// notch back gives 0.8.
constexpr double WheelStep = 1.25; // zoom of one notch of the wheel
constexpr const wchar_t* TipClass = L"ReeltuneTimelineTip";
constexpr UINT_PTR TipTimer = 1;
constexpr UINT TipDelay = 400; // ms of pointing before the tip shows
constexpr int TipOffsetX = 12; // from the pointer, at 96 dpi
constexpr int TipOffsetY = 20;
constexpr int TipPadding = 4;

// Indexes SeverityColours by the enum's integer value, so that table's order must follow
// Severity's.
COLORREF ColourOf(Severity severity) {
    const tapewindow::Rgb c = tapewindow::SeverityColours[static_cast<int>(severity)];
    return RGB(c.r, c.g, c.b);
}

// Order matters: each flag draws in its own quarter of the marks band, top to bottom in this
// order.
const std::pair<FrameMarkFlag, COLORREF> MarkColours[] = {
    {MarkTakeStart, RGB(0x1f, 0x4e, 0x99)},
    {MarkTimecodeBreak, RGB(0x8e, 0x44, 0xad)},
    {MarkRecordingJump, RGB(0x11, 0x7a, 0x65)},
    {MarkAspectChange, RGB(0x55, 0x55, 0x55)},
};

// Leaves the DC's background colour set to colour.
void Fill(HDC dc, int left, int top, int width, int height, COLORREF colour) {
    const RECT r{left, top, left + width, top + height};
    ::SetBkColor(dc, colour);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr); // fills without a brush
}

// Draws the columns of `view` in the band from `top`, `height` high; `marks` below the damage.
void PaintColumns(HDC dc, const FrameTimeline& timeline, const tapewindow::TimelineView& view,
                  int width, int top, int height, int marksHeight) {
    const int damageHeight = height - marksHeight;
    // With a marks height of 12 and a band of 100, 88 pixels are shared by the rows, each at least
    // 2 high; rowHeight - 1 leaves a 1-pixel gap between rows.
    const int rowHeight = std::max(damageHeight / tapewindow::TimelineRows, 2);
    for (int x = 0; x < width; ++x) {
        // A negative frame means x lies past the last frame; the rest of the band keeps the
        // background.
        if (view.FrameAt(x) < 0) {
            break;
        }
        const tapewindow::TimelineColumn column = view.ColumnAt(timeline, x);
        for (int r = 0; r < tapewindow::TimelineRows; ++r) {
            Fill(dc, x, top + r * rowHeight, 1, rowHeight - 1, ColourOf(column.rows[r]));
        }
        int y = top + damageHeight;
        for (const auto& [flag, colour] : MarkColours) {
            // The overview passes 0 marks height, so it draws no marks and y advances by 0.
            if (marksHeight > 0 && (column.flags & flag) != 0) {
                Fill(dc, x, y, 1, marksHeight / 4, colour);
            }
            y += marksHeight / 4;
        }
    }
}

} // namespace

// Must run before any window of ClassName is made, since the constructor creates a window of
// TipClass.
void TimelineControl::Register(HINSTANCE instance) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = Procedure;
    type.hInstance = instance;
    type.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
    type.lpszClassName = ClassName;
    ::RegisterClassExW(&type);
    WNDCLASSEXW tip{};
    tip.cbSize = sizeof(tip);
    tip.lpfnWndProc = TipProcedure;
    tip.hInstance = instance;
    // System-colour index plus one, the window class convention for a system colour background.
    tip.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_INFOBK + 1);
    tip.lpszClassName = TipClass;
    ::RegisterClassExW(&tip);
}

// Null before WM_NCCREATE stores the pointer and after WM_NCDESTROY clears it.
TimelineControl* TimelineControl::Of(HWND window) {
    return reinterpret_cast<TimelineControl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Runs during WM_NCCREATE; the tip is parented to the timeline's parent so it can extend past the
// control.
TimelineControl::TimelineControl(HWND window) : window_(window) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window, GWLP_HINSTANCE));
    // A child of the window above the other controls rather than a popup of its own: wine
    // shows a popup drawn by the program (the system's tooltip too) as a black box.
    tip_ = ::CreateWindowExW(0, TipClass, L"", WS_CHILD | WS_BORDER | WS_CLIPSIBLINGS, 0, 0, 1, 1,
                             ::GetParent(window), nullptr, instance, nullptr);
    ::SetWindowLongPtrW(tip_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// The tip window itself is destroyed in WM_DESTROY; only the font is freed here.
TimelineControl::~TimelineControl() {
    if (tipFont_ != nullptr) {
        ::DeleteObject(tipFont_);
    }
}

int TimelineControl::Dpi() const {
    return WindowDpi(window_);
}

int TimelineControl::OverviewTop() const {
    // The overview takes the band's scaled height at the bottom: with a height of 100 and a scaled
    // 18, it starts at 82.
    return height_ - Scaled(OverviewHeight, Dpi());
}

void TimelineControl::SetTimeline(const FrameTimeline* timeline, bool sameFile,
                                  const std::string& path,
                                  const tapewindow::FrameOffsets* offsets) {
    HideTip();
    path_ = path;
    offsets_ = offsets;
    // Same file with the same frame count keeps zoom and scroll; the new pointer is still taken.
    const bool keep = sameFile && timeline != nullptr && timeline_ != nullptr &&
                      timeline->Frames() == timeline_->Frames();
    timeline_ = timeline;
    if (keep) {
        ::InvalidateRect(window_, nullptr, FALSE);
        return;
    }
    // A null timeline resets both views to zero frames.
    const std::int64_t frames = timeline_ != nullptr ? timeline_->Frames() : 0;
    view_.Reset(frames, width_);
    overview_.Reset(frames, width_);
    // -1 so the next mouse move counts as a new frame.
    tipFrame_ = -1;
    ::InvalidateRect(window_, nullptr, FALSE);
}

// Null without frame offsets; otherwise peeker_ reads the frame from the file at path_.
const tapewindow::FramePeek* TimelineControl::PeekAt(std::int64_t frame) const {
    if (offsets_ == nullptr) {
        return nullptr;
    }
    SystemFileServices files;
    return peeker_.Peek(files, path_, *offsets_, frame);
}

std::wstring TimelineControl::TipAt(int x) const {
    // An empty result means no tip: no timeline, or x past the last frame.
    const std::int64_t frame = view_.FrameAt(x);
    if (timeline_ == nullptr || frame < 0) {
        return {};
    }
    const FrameMark& mark = timeline_->At(frame);
    using tapewindow::Text;
    const auto text = [this](Text t) { return tapewindow::TextOf(t, language_); };
    // Numbered as info numbers frames, whatever lost frames the columns hold before it.
    std::string tip = tapewindow::FrameTipLine(*timeline_, frame, language_) + "\n";
    if (const tapewindow::FramePeek* peek = PeekAt(frame)) {
        tip += std::string(text(Text::TipTimecode)) + " " + peek->timecode + "\n" +
               text(Text::TipRecorded) + " " + peek->recorded + "\n";
    }
    // snprintf truncates rather than overflowing if the texts are long.
    char counts[256];
    std::snprintf(counts, sizeof counts, "%s %d + %d / %d\n%s %d + %d / %d", text(Text::TipVideo),
                  mark.videoEven, mark.videoOdd, 2 * VideoBlocksPerHead, text(Text::TipAudio),
                  mark.audioEven, mark.audioOdd, 2 * AudioBlocksPerHead);
    return Widen(tip + counts);
}

// DT_CALCRECT only measures the multi-line text, so the tip's font must already be selected, as
// ShowTip does.
SIZE TimelineControl::TipSize(HDC dc) const {
    const int dpi = Dpi();
    RECT text{0, 0, 0, 0};
    ::DrawTextW(dc, tipText_.c_str(), static_cast<int>(tipText_.size()), &text,
                DT_CALCRECT | DT_NOPREFIX);
    const int pad = Scaled(TipPadding, dpi);
    int width = text.right;
    int height = text.bottom;
    // The picture sits above the text: width at least the scaled thumbnail's, height plus the
    // thumbnail and one padding.
    if (tipPeek_ != nullptr) {
        width = std::max(width, Scaled(dv::ThumbnailWidth, dpi));
        height += Scaled(dv::ThumbnailHeight, dpi) + pad;
    }
    // Padding on both sides plus 1 pixel of border on each side.
    return {width + 2 * pad + 2, height + 2 * pad + 2}; // and the border
}

// The picture above the lines, at the thumbnail's size to the eye.
void TimelineControl::PaintTip(HDC dc) const {
    const int dpi = Dpi();
    const int pad = Scaled(TipPadding, dpi);
    int top = pad;
    if (tipPeek_ != nullptr) {
        // Shared across calls and controls; painting happens on the window's thread.
        static ThumbnailBgrx bgrx;
        ToBgrx(tipPeek_->thumbnail, bgrx);
        const BITMAPINFO info = ThumbnailBitmapInfo(dv::ThumbnailWidth, dv::ThumbnailHeight);
        ::SetStretchBltMode(dc, HALFTONE);
        ::StretchDIBits(dc, pad, top, Scaled(dv::ThumbnailWidth, dpi),
                        Scaled(dv::ThumbnailHeight, dpi), 0, 0, dv::ThumbnailWidth,
                        dv::ThumbnailHeight, bgrx.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        top += Scaled(dv::ThumbnailHeight, dpi) + pad;
    }
    // Open right and bottom bounds so DrawText does not clip; the tip's size was already fixed by
    // TipSize.
    RECT text{pad, top, 10000, 10000};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
    ::DrawTextW(dc, tipText_.c_str(), static_cast<int>(tipText_.size()), &text, DT_NOPREFIX);
}

void TimelineControl::ShowTip() {
    POINT at;
    ::GetCursorPos(&at);
    POINT inside = at;
    ::ScreenToClient(window_, &inside);
    const std::int64_t frame = view_.FrameAt(inside.x);
    // Uses the pointer's position now rather than the one stored at the last move.
    tipText_ = TipAt(inside.x);
    // Hidden when there is no frame there or the pointer is above or below the control.
    if (tipText_.empty() || inside.y < 0 || inside.y >= height_) {
        HideTip();
        return;
    }
    // Remembered so further moves within the same frame neither re-show nor re-arm the timer.
    tipFrame_ = frame;
    tipPeek_ = PeekAt(frame);
    const int dpi = Dpi();
    // Made once, at the dpi of the first tip, and kept until the control is deleted.
    if (tipFont_ == nullptr) {
        LOGFONTW face{};
        if (MessageFont(face, dpi)) {
            tipFont_ = ::CreateFontIndirectW(&face);
        }
    }
    // Measured with the same font the tip's WM_PAINT selects.
    HDC dc = ::GetDC(tip_);
    HGDIOBJ old =
        ::SelectObject(dc, tipFont_ != nullptr ? tipFont_ : ::GetStockObject(DEFAULT_GUI_FONT));
    const SIZE size = TipSize(dc);
    ::SelectObject(dc, old);
    ::ReleaseDC(tip_, dc);
    // Beside the pointer, kept inside the window.
    HWND parent = ::GetParent(tip_);
    RECT room;
    ::GetClientRect(parent, &room);
    POINT place = at;
    ::ScreenToClient(parent, &place);
    const int offsetX = Scaled(TipOffsetX, dpi);
    int left = place.x + offsetX;
    int top = place.y + Scaled(TipOffsetY, dpi);
    // Flipped to the left of the pointer when it would pass the right edge, never past the left
    // edge.
    if (left + size.cx > room.right) {
        left = std::max<int>(0, place.x - offsetX - size.cx);
    }
    // Moved above the pointer when it would pass the bottom, never above the top edge.
    if (top + size.cy > room.bottom) {
        top = std::max<int>(0, place.y - offsetX - size.cy);
    }
    ::SetWindowPos(tip_, HWND_TOP, left, top, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::InvalidateRect(tip_, nullptr, TRUE);
    ::UpdateWindow(tip_);
}

void TimelineControl::HideTip() {
    ::KillTimer(window_, TipTimer);
    if (tip_ != nullptr && ::IsWindowVisible(tip_)) {
        ::ShowWindow(tip_, SW_HIDE);
    }
    // Reset so the next mouse move counts as a new frame.
    tipFrame_ = -1;
}

LRESULT CALLBACK TimelineControl::TipProcedure(HWND tip, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    // Null until the constructor stores it, so painting waits for it below.
    auto* control = reinterpret_cast<TimelineControl*>(::GetWindowLongPtrW(tip, GWLP_USERDATA));
    if (message == WM_NCHITTEST) {
        return HTTRANSPARENT; // the pointer stays the timeline's
    }
    if (message == WM_ERASEBKGND) {
        // Fills with the info background and returns 1 to say the background is erased.
        RECT all;
        ::GetClientRect(tip, &all);
        ::FillRect(reinterpret_cast<HDC>(wParam), &all, ::GetSysColorBrush(COLOR_INFOBK));
        return 1;
    }
    if (message == WM_PAINT && control != nullptr) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(tip, &ps);
        HGDIOBJ old =
            ::SelectObject(dc, control->tipFont_ != nullptr ? control->tipFont_
                                                            : ::GetStockObject(DEFAULT_GUI_FONT));
        control->PaintTip(dc);
        ::SelectObject(dc, old);
        ::EndPaint(tip, &ps);
        return 0;
    }
    return ::DefWindowProcW(tip, message, wParam, lParam);
}

// Draws into dc, the off-screen DC from WM_PAINT; nothing beyond the background when there are no
// frames.
void TimelineControl::Paint(HDC dc, int width, int height) const {
    Fill(dc, 0, 0, width, height, ::GetSysColor(COLOR_WINDOW));
    if (timeline_ == nullptr || timeline_->Frames() == 0) {
        return;
    }
    const int dpi = Dpi();
    const int overviewTop = OverviewTop();
    // The main band ends a gap above the overview, with its marks at the bottom of that band.
    PaintColumns(dc, *timeline_, view_, width, 0, overviewTop - Scaled(OverviewGap, dpi),
                 Scaled(MarksHeight, dpi));
    PaintColumns(dc, *timeline_, overview_, width, overviewTop, Scaled(OverviewHeight, dpi), 0);
    // The stretch the view shows, framed in the overview.
    const double scale = static_cast<double>(width) / static_cast<double>(timeline_->Frames());
    const int left = static_cast<int>(static_cast<double>(view_.FirstFrame()) * scale);
    const int shown =
        std::max(2, static_cast<int>(static_cast<double>(view_.ShownFrames()) * scale));
    // The right edge is kept within the width.
    const RECT frame{left, overviewTop, std::min(left + shown, width), height};
    HBRUSH pen = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOWTEXT));
    ::FrameRect(dc, &frame, pen);
    ::DeleteObject(pen);
}

LRESULT CALLBACK TimelineControl::Procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    // WM_NCCREATE is the first message carrying the handle, so the control exists before any other
    // message.
    if (message == WM_NCCREATE) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(new TimelineControl(window)));
    }
    TimelineControl* control = Of(window);
    if (control == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    // WM_NCDESTROY is the window's last message; the pointer is cleared first so nothing later
    // finds the deleted control.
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
        // At least 1 so the views never get a zero width.
        width_ = std::max(1, static_cast<int>(LOWORD(lParam)));
        height_ = std::max(1, static_cast<int>(HIWORD(lParam)));
        // The view keeps its place while the overview is refitted to all frames at the new width.
        view_.Resize(width_);
        overview_.Reset(timeline_ != nullptr ? timeline_->Frames() : 0, width_);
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
        // A fresh bitmap of the whole client area for each paint.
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
        HideTip();
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; // on the screen
        ::ScreenToClient(window_, &at);
        // WHEEL_DELTA per notch: a delta of 240 gives 2 notches and a factor of 1.5625, centred on
        // the pointer's x.
        const double notches = GET_WHEEL_DELTA_WPARAM(wParam) / static_cast<double>(WHEEL_DELTA);
        view_.Zoom(std::pow(WheelStep, notches), at.x);
        ::InvalidateRect(window_, nullptr, FALSE);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        HideTip();
        const int x = GET_X_LPARAM(lParam);
        ::SetFocus(window_); // the wheel comes to the control pointed at
        // A click in the overview centres the view on that frame; elsewhere it starts a drag.
        if (GET_Y_LPARAM(lParam) >= OverviewTop() && timeline_ != nullptr) {
            view_.CentreOn(overview_.FrameAt(x));
            ::InvalidateRect(window_, nullptr, FALSE);
            return 0;
        }
        // With capture, moves outside the control keep reaching the drag.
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
        // Scrolls by the pixels moved: from 200 to 180 gives Scroll(20).
        if ((wParam & MK_LBUTTON) != 0 && dragX_ >= 0) {
            view_.Scroll(dragX_ - x);
            dragX_ = x;
            ::InvalidateRect(window_, nullptr, FALSE);
        }
        // TrackMouseEvent must be asked again after each WM_MOUSELEAVE, which clears tracking_.
        if (!tracking_) {
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window_, 0};
            tracking_ = ::TrackMouseEvent(&track) != FALSE;
        }
        tipX_ = x;
        const std::int64_t frame = view_.FrameAt(x);
        if (frame != tipFrame_) { // another frame: the tip follows, or shows after a while
            if (::IsWindowVisible(tip_)) {
                ShowTip();
            } else {
                ::SetTimer(window_, TipTimer, TipDelay, nullptr);
            }
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == TipTimer) {
            ::KillTimer(window_, TipTimer);
            // No tip while dragging.
            if (dragX_ < 0) {
                ShowTip();
            }
        }
        return 0;
    case WM_MOUSELEAVE:
        tracking_ = false;
        HideTip();
        return 0;
    case WM_DESTROY:
        HideTip();
        ::DestroyWindow(tip_);
        tip_ = nullptr;
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}
