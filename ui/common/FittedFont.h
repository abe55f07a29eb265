#pragma once

#include <QFont>
#include <QString>

// The font, half a point (or pixel) smaller at a time until the text fits the width in pixels,
// never smaller than `smallest`, in the font's own unit (points, or pixels for a font sized in
// pixels).
QFont fittedFont(QFont font, const QString& text, qreal width, qreal smallest);
