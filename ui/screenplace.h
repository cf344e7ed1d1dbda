#pragma once

#include "run/mainform.h"

#include <QPoint>

// Where a window of that outer place (frame included) opens on this desktop: its own place when
// that fits the available area of the screen it is on (task bars and docks left out),
// otherwise moved as little as needed to fit. A place on no screen is fitted to the primary
// screen.
QPoint OuterTopLeftOnScreen(const Place& outer);
