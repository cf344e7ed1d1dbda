#pragma once

#include "run/mainform.h"

#include <windows.h>

// The window's table is drawn at 96 pixels per inch; on a monitor of another density every
// place and font is scaled by DPI/96, so the window has the same size to the eye everywhere.
constexpr int DesignDpi = 96;

// A length of the table at `dpi`, rounded to the nearest pixel.
int Scaled(int length, int dpi);
Place Scaled(const Place& place, int dpi);

// The density of the monitor the window is on (the system's one on older Windows).
int WindowDpi(HWND window);
int SystemMetric(int index, int dpi);
// The frame and title bar around a client area of a window of that style at `dpi`.
RECT FrameAround(const RECT& client, DWORD style, DWORD extendedStyle, int dpi);
// The system's message font at `dpi`; false when it cannot tell.
bool MessageFont(LOGFONTW& font, int dpi);
