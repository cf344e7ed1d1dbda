#include "ui/programicon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// An icon that is there but cannot be drawn (a damaged file, no SVG support) is no icon.
bool Drawable(const QIcon& icon) {
    return !icon.isNull() && !icon.pixmap(QSize(32, 32)).isNull();
}

QString InstalledBesideProgram() {
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("../share/icons/hicolor/scalable/apps/") +
                                       QLatin1String(ProgramId) + QStringLiteral(".svg"));
    return QFileInfo::exists(path) ? QDir::cleanPath(path) : QString();
}

} // namespace

QIcon ProgramIcon() {
    const QIcon themed = QIcon::fromTheme(QLatin1String(ProgramId));
    if (Drawable(themed)) {
        return themed;
    }
    const QString beside = InstalledBesideProgram();
    if (!beside.isEmpty()) {
        const QIcon installed(beside);
        if (Drawable(installed)) {
            return installed;
        }
    }
    return {};
}
