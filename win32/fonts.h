#pragma once

#include "run/mainform.h"

#include <windows.h>

#include <string_view>

// The fonts of the window at one density: the table's faces at the same point size, or, where
// a face is missing here or draws wider than the controls were made for, the first of the
// system's faces in which every caption fits its control; where none does, the narrowest of
// them with its letters narrowed just enough. Controls are never widened.
class FormFonts {
public:
    explicit FormFonts(int dpi);
    ~FormFonts();
    FormFonts(const FormFonts&) = delete;
    FormFonts& operator=(const FormFonts&) = delete;

    HFONT For(const FormControl& control) const { return control.timecodeFont ? timecode_ : form_; }

private:
    HFONT form_ = nullptr;
    HFONT timecode_ = nullptr;
};

// A font of the table's face, or of `family` in its place, at `dpi`.
HFONT CreateTableFont(const FontFace& font, int dpi, std::wstring_view family = {});

// The width a caption may take inside a control of that kind and width at `dpi`: the border
// of a button, the box of a check box or radio button and the frame of a group box taken off.
// `dc` has the control's font selected.
int CaptionRoom(HDC dc, ControlKind kind, int width, int dpi);
int TextWidth(HDC dc, std::wstring_view text);
