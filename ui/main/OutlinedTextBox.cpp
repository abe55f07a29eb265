/*
 * Paints the line edit's text itself, as a path: a dark stroke with round caps and joins first,
 * then the palette's Text colour filled over it, centred in the widget. The constructor makes the
 * box frameless, read-only and unfocusable, so it only displays.
 */
#include "ui/main/OutlinedTextBox.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

OutlinedTextBox::OutlinedTextBox(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
}

void OutlinedTextBox::paintEvent(QPaintEvent*) {
    if (text().isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addText(0, 0, font(), text());
    const QRectF bounds = path.boundingRect();
    const QRectF box = QRectF(rect());
    // The path was built at the origin, so its bounds are moved onto the widget's centre.
    path.translate(box.center() - bounds.center());
    // About an eighth of the letters' height: readable from the sofa, never swallowing them.
    const qreal outline = std::max<qreal>(1.5, bounds.height() / 8);
    painter.strokePath(
        path, QPen(QColor(0x20, 0x20, 0x20), outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, palette().color(QPalette::Text));
}
