/*
 * Renders the built-in SVG pictures into pixmaps that are as sharp as the screen allows, or draws
 * the logo straight into a caller's painter. Each named picture goes through render, which loads
 * its file from the resource prefix with a fresh renderer on every call, so no renderer state is
 * kept between calls.
 */
#include "resources/Artwork.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace artwork {

QPixmap render(const QString& fileName, QSize size) {
    // As many device pixels as the sharpest screen has: a scale factor of 2 looks as at 1, only
    // sharper.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Any file name resolves under the same resource prefix, so a name with no matching resource
    // yields a renderer with nothing to draw.
    QSvgRenderer renderer(QStringLiteral(":/velkora/") + fileName);
    // The pixmap is sized in device pixels: 32×32 at a ratio of 2 gives 64×64 pixels. Setting the
    // ratio on the next line lets the painter keep working in the logical 32×32 coordinates.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, so it is cleared to transparent; otherwise the SVG's
    // empty areas would show garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

void paintLogo(QPainter& painter, const QRectF& target) {
    QSvgRenderer renderer(QStringLiteral(":/velkora/logo.svg"));
    renderer.render(&painter, target);
}

QPixmap logo(QSize size) {
    return render(QStringLiteral("logo.svg"), size);
}
QPixmap man() {
    return render(QStringLiteral("man.svg"), QSize(32, 32));
}
QPixmap woman() {
    return render(QStringLiteral("woman.svg"), QSize(32, 32));
}

// The number goes into the file name as it is, so 3 renders portrait-crew3.svg.
QPixmap portrait(int crewMember) {
    return render(QStringLiteral("portrait-crew%1.svg").arg(crewMember), QSize(80, 96));
}

QIcon windowIcon() {
    QIcon icon;
    // Four sizes of the same SVG let the icon pick the closest one for each place it is shown.
    for (int side : {16, 32, 48, 64})
        icon.addPixmap(render(QStringLiteral("icon.svg"), QSize(side, side)));
    return icon;
}

} // namespace artwork
