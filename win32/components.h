#pragma once

#include "run/mainform.h"

#include <windows.h>

// The system's control for one component of the table, placed in the window's client area
// (a group box's components are the window's children too, placed within the box), with its
// caption, initial state and the table's ID. Dialogs have no window: nullptr.
HWND CreateComponent(HWND window, HINSTANCE instance, const FormControl& control,
                     const FormControl* previous);

// A font of the table at 96 dpi.
HFONT CreateTableFont(const FontFace& font);

// The component's place in the window's client area.
Place PlaceInWindow(const FormControl& control);

// A label that sizes itself to its text does so.
void FitLabelToText(HWND label);
