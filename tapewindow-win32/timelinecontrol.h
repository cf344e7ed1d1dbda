#pragma once

// First: the system's header before the file services', as their Windows side includes them.
#include "run/systemfileservices.h"

#include "tape/frametimeline.h"
#include "tapewindow/framepeek.h"
#include "tapewindow/texts.h"
#include "tapewindow/timelineview.h"

#include <windows.h>

#include <string>

// The selected file's timeline as a control of its own, drawn from the shared view: a column
// for each pixel with the worst damage of its frames in the two heads' video and audio, the
// marks beneath, the overview of the whole tape at the bottom. The wheel zooms, a drag
// scrolls, a click in the overview goes there, and the tip tells the frame pointed at: its
// picture, timecode, recording and counts, in a popup of its own (drawn plainly, as every
// system draws it alike).
class TimelineControl {
public:
    static void Register(HINSTANCE instance);
    static constexpr const wchar_t* ClassName = L"ReeltuneTimeline";

    // The control's object, made by its window.
    static TimelineControl* Of(HWND window);

    void SetLanguage(tapewindow::Language language) { language_ = language; }
    // The file whose timeline to show; nullptr: none. It and the frames' offsets must outlive
    // its showing. The same file's timeline moved elsewhere in memory keeps its zoom and place.
    // Without offsets the tip has no picture, timecode or recording.
    void SetTimeline(const FrameTimeline* timeline, bool sameFile = false,
                     const std::string& path = {},
                     const tapewindow::FrameOffsets* offsets = nullptr);
    const tapewindow::TimelineView& View() const { return view_; }
    // What the tip says of pixel column `x`; empty outside the tape.
    std::wstring TipAt(int x) const;
    HWND Tip() const { return tip_; }

private:
    explicit TimelineControl(HWND window);
    ~TimelineControl();
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc, int width, int height) const;
    int OverviewTop() const;
    int Dpi() const;
    const tapewindow::FramePeek* PeekAt(std::int64_t frame) const;
    static LRESULT CALLBACK TipProcedure(HWND tip, UINT message, WPARAM wParam, LPARAM lParam);
    void ShowTip();
    void HideTip();
    void PaintTip(HDC dc) const;
    SIZE TipSize(HDC dc) const;

    HWND window_;
    HWND tip_ = nullptr;
    tapewindow::Language language_ = tapewindow::Language::English;
    const FrameTimeline* timeline_ = nullptr;
    std::string path_;
    const tapewindow::FrameOffsets* offsets_ = nullptr;
    mutable tapewindow::FramePeeker peeker_; // the frame pointed at, read again
    HFONT tipFont_ = nullptr;
    bool tracking_ = false; // the pointer's leaving is asked
    tapewindow::TimelineView view_;
    tapewindow::TimelineView overview_;
    int width_ = 1;
    int height_ = 1;
    int dragX_ = -1;
    int tipX_ = -1;
    std::int64_t tipFrame_ = -1;
    std::wstring tipText_;
    const tapewindow::FramePeek* tipPeek_ = nullptr; // shown with the text, when read
};
