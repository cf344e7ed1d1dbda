#pragma once

#include "tape/frametimeline.h"
#include "tapewindow/texts.h"
#include "tapewindow/timelineview.h"

#include <windows.h>

#include <string>

// The selected file's timeline as a control of its own, drawn from the shared view: a column
// for each pixel with the worst damage of its frames in the two heads' video and audio, the
// marks beneath, the overview of the whole tape at the bottom. The wheel zooms, a drag
// scrolls, a click in the overview goes there, and the tooltip tells the frame pointed at.
class TimelineControl {
public:
    static void Register(HINSTANCE instance);
    static constexpr const wchar_t* ClassName = L"ReeltuneTimeline";

    // The control's object, made by its window.
    static TimelineControl* Of(HWND window);

    void SetLanguage(tapewindow::Language language) { language_ = language; }
    // The file whose timeline to show; nullptr: none. It must outlive its showing. The same
    // file's timeline moved elsewhere in memory keeps its zoom and place.
    void SetTimeline(const FrameTimeline* timeline, bool sameFile = false);
    const tapewindow::TimelineView& View() const { return view_; }
    // What the tooltip says of pixel column `x`; empty outside the tape.
    std::wstring TipAt(int x) const;

private:
    explicit TimelineControl(HWND window);
    ~TimelineControl();
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc, int width, int height) const;
    int OverviewTop() const;
    int Dpi() const;

    HWND window_;
    HWND tip_ = nullptr;
    tapewindow::Language language_ = tapewindow::Language::English;
    const FrameTimeline* timeline_ = nullptr;
    tapewindow::TimelineView view_;
    tapewindow::TimelineView overview_;
    int width_ = 1;
    int height_ = 1;
    int dragX_ = -1;
    int tipX_ = -1;
    std::int64_t tipFrame_ = -1;
    std::wstring tipText_;
};
