/*
 * Turns the table's 96-DPI lengths into pixels at a given density and asks the system for metrics,
 * window frames and the message font at that density. Each per-monitor user32 function is looked
 * up by name once, in a function-local static. When that lookup finds nothing, the density-blind
 * call is used instead; the frame also falls back when the per-monitor call fails.
 */
#include "win32/dpi.h"

namespace {

// The per-monitor functions exist from Windows 10 on; older systems have one density for
// every monitor, and these fall back to the functions that ask for it.
template <typename Function> Function User32Function(const char* name) {
    // A name user32 does not export yields a null pointer, which callers test before calling.
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"user32"), name)));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using SystemParametersInfoForDpiFunction = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);

int SystemDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // A non-positive answer means no scaling, as at DesignDpi.
    return dpi > 0 ? dpi : DesignDpi;
}

} // namespace

int Scaled(int length, int dpi) {
    // MulDiv rounds to nearest: 75 at 120 DPI is 75·120/96 = 93.75, so 94.
    return ::MulDiv(length, dpi, DesignDpi);
}

Place Scaled(const Place& place, int dpi) {
    return {Scaled(place.left, dpi), Scaled(place.top, dpi), Scaled(place.width, dpi),
            Scaled(place.height, dpi)};
}

int WindowDpi(HWND window) {
    static const auto forWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    // GetDpiForWindow answers 0 for a handle it cannot use, which also falls back.
    const int dpi = forWindow ? static_cast<int>(forWindow(window)) : 0;
    return dpi > 0 ? dpi : SystemDpi();
}

int SystemMetric(int index, int dpi) {
    static const auto forDpi =
        User32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
    // The fallback measures at the system's density and ignores `dpi`.
    return forDpi ? forDpi(index, static_cast<UINT>(dpi)) : ::GetSystemMetrics(index);
}

RECT FrameAround(const RECT& client, DWORD style, DWORD extendedStyle, int dpi) {
    static const auto forDpi =
        User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT outer = client;
    if (!forDpi || !forDpi(&outer, style, FALSE, extendedStyle, static_cast<UINT>(dpi))) {
        ::AdjustWindowRectEx(&outer, style, FALSE, extendedStyle);
    }
    return outer;
}

bool MessageFont(LOGFONTW& font, int dpi) {
    static const auto forDpi =
        User32Function<SystemParametersInfoForDpiFunction>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    // `font` is left as it was whenever the query fails.
    const bool known = forDpi ? forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                       static_cast<UINT>(dpi)) != FALSE
                              : ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics),
                                                        &metrics, 0) != FALSE;
    if (known) {
        font = metrics.lfMessageFont;
    }
    return known;
}
