#pragma once

#include <QIcon>

// The name of the program's menu entry and of its icon in the icon theme.
inline constexpr char ProgramId[] = "org.reeltune.Reeltune";

// The program's icon, the one its menu entry shows: from the icon theme, where the desktop's
// theme (or the user's) may draw it in its own style, else the SVG built into the program. Null
// only when neither can be drawn (no SVG support): the window then has the system's default.
QIcon ProgramIcon();
