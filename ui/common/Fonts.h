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

// Letters of up to 200 pixels are drawn from Qt's glyph cache instead of from their outlines at
// every paint (Qt's own limit is 64): a full screen at 3840x2160 shows many larger than that.
// Before the first text is painted.
void cacheLargeGlyphs();
