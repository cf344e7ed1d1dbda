#pragma once

#include "run/runstate.h"

#include <QPushButton>

// The Start button. Its tag holds the state of the run, so a second click (Cancel) and a close
// attempt reach the run in progress through the button alone.
class TStartButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)

public:
    using QPushButton::QPushButton;

    int Tag = rsIdle;
};
