#pragma once

#include "run/mainform.h"

#include <windows.h>

#include <string>

// The system's control for one component of the table, placed in the window's client area
// (a group box's components are the window's children too, placed within the box), with its
// caption, initial state and the table's ID. Dialogs have no window: nullptr.
HWND CreateComponent(HWND window, HINSTANCE instance, const FormControl& control,
                     const FormControl* previous, int dpi);

// The component's place in the window's client area at `dpi`.
Place PlaceInWindow(const FormControl& control, int dpi);

// A label that sizes itself to its text does so.
void FitLabelToText(HWND label);
// A new text for such a label, drawn whole over whatever it showed before.
void SetLabelText(HWND label, const std::wstring& text);
