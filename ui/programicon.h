#pragma once

#include <QIcon>

// The name of the program's menu entry and of its icon in the icon theme.
inline constexpr char ProgramId[] = "org.reeltune.Reeltune";

// The program's icon, the one its menu entry shows: from the icon theme, else the SVG installed
// beside the program (PREFIX/share/icons, for a prefix the theme does not search). Null when
// neither is there or neither can be drawn: the window then has the system's default icon.
QIcon ProgramIcon();
