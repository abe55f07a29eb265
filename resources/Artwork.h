#pragma once

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

// The project's own artwork, drawn from the SVG files built into the program.
namespace artwork {

QPixmap logo(QSize size);
QPixmap man();
QPixmap woman();
QPixmap portrait(int crewMember);
QIcon windowIcon();

// Draws the logo as vectors into the target: sharp at any resolution (a printer's included).
void paintLogo(QPainter& painter, const QRectF& target);

// Renders any of the built-in pictures by file name ("logo.svg") at the given size.
QPixmap render(const QString& fileName, QSize size);

} // namespace artwork
