#pragma once

// One processing run, from a click on Start to its outcome in the window.

#include "run/fileservices.h"
#include "run/runstate.h"
#include "run/runwindow.h"

// The Start button's click: starts a run and returns when it has completed, or, while a run
// is in progress, records a cancel request for it.
void ButtonStartClick(RunWindow& window, FileServices& files);
