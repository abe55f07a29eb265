#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The project's own artwork, drawn from the SVG files built into the program.
namespace artwork {

QPixmap logo(QSize size);
QPixmap man();
QPixmap woman();
QPixmap portrait(int crewMember);
QIcon windowIcon();

// Renders any of the built-in pictures by file name ("logo.svg") at the given size.
QPixmap render(const QString& fileName, QSize size);

} // namespace artwork
