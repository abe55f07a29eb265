#pragma once

#include <QFont>
#include <QString>

class QWidget;

// The program's one way to a font. The design's fonts by family and points; "MS Sans Serif" is
// the design's face (substituted by the system's sans serif). pixelFont: a widget's own face at a
// size in pixels, for screens laid out by their height (the lobby).
QFont designFont(const QString& family, double points, bool bold = false);
QFont sansSerif(double points, bool bold = false);
QFont pixelFont(const QWidget& widget, int pixels, bool bold = false);
