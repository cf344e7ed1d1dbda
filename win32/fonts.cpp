#include "win32/fonts.h"

#include "win32/dpi.h"
#include "win32/text.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// How far the captions drawn in `font` run past their controls, in pixels all told.
int Overflow(HFONT font, bool timecode, int dpi) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    int overflow = 0;
    for (const FormControl& c : MainFormControls()) {
        if (c.timecodeFont != timecode || c.autoSize || c.caption.empty()) {
            continue;
        }
        const int room = CaptionRoom(dc, c.kind, Scaled(c.place.width, dpi), dpi);
        overflow += std::max(TextWidth(dc, Widen(c.caption)) - room, 0);
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return overflow;
}

// The faces to try after the table's own, in order: the system's message font, then faces
// that every Windows since XP has, all narrow sans serif faces with Cyrillic letters.
std::vector<std::wstring> FallbackFamilies(int dpi) {
    std::vector<std::wstring> families;
    LOGFONTW message{};
    if (MessageFont(message, dpi)) {
        families.emplace_back(message.lfFaceName);
    }
    for (const wchar_t* family : {L"Tahoma", L"Microsoft Sans Serif", L"Arial"}) {
        families.emplace_back(family);
    }
    return families;
}

// The same face and height, its letters narrowed just enough for every caption to fit: for a
// system that has none of the faces the controls were made for, nor one as narrow.
HFONT Condensed(HFONT font, bool timecode, int dpi) {
    LOGFONTW face{};
    ::GetObjectW(font, sizeof(face), &face);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    for (face.lfWidth = metrics.tmAveCharWidth - 1; face.lfWidth > 0; --face.lfWidth) {
        HFONT narrower = ::CreateFontIndirectW(&face);
        if (Overflow(narrower, timecode, dpi) == 0) {
            ::DeleteObject(font);
            return narrower;
        }
        ::DeleteObject(narrower);
    }
    return font;
}

HFONT FittingFont(const FontFace& face, bool timecode, int dpi) {
    HFONT best = CreateTableFont(face, dpi);
    int bestOverflow = Overflow(best, timecode, dpi);
    for (const std::wstring& family : FallbackFamilies(dpi)) {
        if (bestOverflow == 0) {
            break;
        }
        HFONT candidate = CreateTableFont(face, dpi, family);
        const int overflow = Overflow(candidate, timecode, dpi);
        if (overflow < bestOverflow) {
            std::swap(best, candidate);
            bestOverflow = overflow;
        }
        ::DeleteObject(candidate);
    }
    return bestOverflow == 0 ? best : Condensed(best, timecode, dpi);
}

} // namespace

FormFonts::FormFonts(int dpi)
    : form_(FittingFont(MainForm.font, false, dpi)),
      timecode_(FittingFont(MainForm.timecodeFont, true, dpi)) {}

FormFonts::~FormFonts() {
    ::DeleteObject(form_);
    ::DeleteObject(timecode_);
}

HFONT CreateTableFont(const FontFace& font, int dpi, std::wstring_view family) {
    // The window's texts are Russian: the Cyrillic character set makes the system take the
    // face's Cyrillic form, or the nearest face that has one, never a face that cannot show them.
    const std::wstring name = family.empty() ? Widen(font.family) : std::wstring(family);
    return ::CreateFontW(-Scaled(font.pixels, dpi), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                         FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, name.c_str());
}

int TextWidth(HDC dc, std::wstring_view text) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int CaptionRoom(HDC dc, ControlKind kind, int width, int dpi) {
    switch (kind) {
    case ControlKind::Button:
        // The 3-D edge and the focus rectangle inside it, on both sides.
        return width - 2 * (SystemMetric(SM_CXEDGE, dpi) + Scaled(2, dpi));
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        // The box, and the gap after it: a digit's width, more than the system leaves.
        return width - SystemMetric(SM_CXMENUCHECK, dpi) - TextWidth(dc, L"0");
    case ControlKind::GroupBox:
        // The caption sits in the frame's top edge, indented from both corners.
        return width - 2 * Scaled(8, dpi);
    case ControlKind::Edit:
    case ControlKind::MaskEdit:
        return width - 2 * (SystemMetric(SM_CXEDGE, dpi) + Scaled(2, dpi));
    default:
        return width;
    }
}
