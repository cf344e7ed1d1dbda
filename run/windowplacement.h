#pragma once

#include "run/mainform.h"

// Where a window opens: at its designed place when that fits the screen's available area (the
// work area, without task bars and docks), otherwise moved as little as needed to fit. A window
// larger than the area keeps its size and is aligned with the area's left and top edges, so
// its title bar stays reachable. Both windows use this, each with its own screen's area.
Place FitToArea(const Place& window, const Place& area);
