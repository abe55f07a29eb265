/*
 * Paints a fixed-size frame over a player's picture: a 4-pixel line in the chosen colour and, for
 * answers 1 to 4, an 18-pixel numbered badge in the top-right corner. Setters store the value and
 * repaint; mouse events pass through and the middle stays transparent.
 */
#include "BorderShape.h"

#include "Colours.h"

#include <QPainter>

BorderShape::BorderShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void BorderShape::setBorderColor(uint32_t colourWord) {
    m_colour = colourWord;
    update();
}

void BorderShape::setAnswerNumber(int answer) {
    m_answer = answer;
    update();
}

void BorderShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor colour = colourFromWord(m_colour);
    painter.setPen(QPen(colour, 4));
    // Inset by half the pen width so the line stays inside the widget.
    painter.drawRect(rect().adjusted(2, 2, -2, -2));
    if (m_answer < 1 || m_answer > 4)
        return;
    const QRect badge(width() - 18, 0, 18, 18);
    painter.fillRect(badge, colour);
    painter.setPen(m_colour == colours::yellow || m_colour == colours::green ? Qt::black
                                                                             : Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(13);
    painter.setFont(font);
    painter.drawText(badge, Qt::AlignCenter, QString::number(m_answer));
}
