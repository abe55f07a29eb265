/*
 * Builds fonts from a family and a point size, from the design's sans serif face, or from a
 * widget's own font at a pixel size never below 9.
 */
#include "ui/common/Fonts.h"

#include <QWidget>

#include <algorithm>

QFont designFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont sansSerif(double points, bool bold) {
    return designFont(QStringLiteral("MS Sans Serif"), points, bold);
}

QFont pixelFont(const QWidget& widget, int pixels, bool bold) {
    QFont font = widget.font();
    font.setPixelSize(std::max(9, pixels));
    font.setBold(bold);
    return font;
}
