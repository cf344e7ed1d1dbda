#include "ui/screenplace.h"

#include "run/windowplacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace {

// The screen that shows the most of `place`, or the primary one when none shows any of it.
QScreen* ScreenOf(const QRect& place) {
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 most = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = screen->geometry().intersected(place);
        const qint64 area = qint64(shown.width()) * shown.height();
        if (area > most) {
            most = area;
            best = screen;
        }
    }
    return best;
}

} // namespace

QPoint OuterTopLeftOnScreen(const Place& outer) {
    const QScreen* screen = ScreenOf(QRect(outer.left, outer.top, outer.width, outer.height));
    if (screen == nullptr) {
        return {outer.left, outer.top};
    }
    const QRect a = screen->availableGeometry();
    const Place fitted = FitToArea(outer, {a.x(), a.y(), a.width(), a.height()});
    return {fitted.left, fitted.top};
}
