#include "ui/programicon.h"

namespace {

// The SVG the menu entry shows, built into the program: a window started from the build tree
// or from any folder has it too.
QString BuiltIn() {
    return QStringLiteral(":/icons/") + QLatin1String(ProgramId) + QStringLiteral(".svg");
}

// An icon that is there but cannot be drawn (a damaged file, no SVG support) is no icon.
bool Drawable(const QIcon& icon) {
    return !icon.isNull() && !icon.pixmap(QSize(32, 32)).isNull();
}

} // namespace

QIcon ProgramIcon() {
    const QIcon themed = QIcon::fromTheme(QLatin1String(ProgramId));
    if (Drawable(themed)) {
        return themed;
    }
    const QIcon builtIn(BuiltIn());
    return Drawable(builtIn) ? builtIn : QIcon();
}
