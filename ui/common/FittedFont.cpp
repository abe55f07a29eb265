#include "ui/common/FittedFont.h"

#include <QFontMetricsF>

#include <cmath>

QFont fittedFont(QFont font, const QString& text, qreal width, qreal smallest) {
    const bool inPoints = font.pointSizeF() > 0;
    qreal size = inPoints ? font.pointSizeF() : font.pixelSize();
    // Rounded up, as a label lays its text out in whole pixels.
    while (std::ceil(QFontMetricsF(font).horizontalAdvance(text)) > width &&
           size - 0.5 >= smallest) {
        size -= 0.5;
        if (inPoints)
            font.setPointSizeF(size);
        else
            font.setPixelSize(static_cast<int>(size));
    }
    return font;
}
