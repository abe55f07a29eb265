#include "Artwork.h"

#include <QPainter>
#include <QSvgRenderer>

namespace artwork {

QPixmap render(const QString& fileName, QSize size) {
    QSvgRenderer renderer(QStringLiteral(":/velkora/") + fileName);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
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

QPixmap portrait(int crewMember) {
    return render(QStringLiteral("portrait-crew%1.svg").arg(crewMember), QSize(80, 96));
}

QIcon windowIcon() {
    QIcon icon;
    for (int side : {16, 32, 48, 64})
        icon.addPixmap(render(QStringLiteral("icon.svg"), QSize(side, side)));
    return icon;
}

} // namespace artwork
