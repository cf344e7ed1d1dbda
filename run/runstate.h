#pragma once

// The state of a run, kept in the Start button's tag.
enum RunState : int {
    rsIdle = 0,
    rsRunning = 1,
    rsCancelRequested = 2, // Cancel clicked
    rsCloseRequested = 3,  // window close attempted during the run
};
