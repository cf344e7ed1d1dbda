#include "run/windowplacement.h"

#include <algorithm>

namespace {

// The start of a span of `length` moved as little as possible into [areaStart, areaStart +
// areaLength); a span longer than the area starts at the area's start.
int FitSpan(int start, int length, int areaStart, int areaLength) {
    const int latest = areaStart + areaLength - length;
    return std::max(areaStart, std::min(start, latest));
}

} // namespace

Place FitToArea(const Place& window, const Place& area) {
    Place fitted = window;
    fitted.left = FitSpan(window.left, window.width, area.left, area.width);
    fitted.top = FitSpan(window.top, window.height, area.top, area.height);
    return fitted;
}
