/*
 * Paints the frame around a player's picture: a coloured line between two dark ones and, for
 * answers 1 to 4, a numbered badge in the top-right corner. Everything is sized from the widget's
 * height against a 65-pixel design, so the frame grows with a scaled layout. Each setter stores
 * its value and schedules a repaint; the widget lets mouse events through and leaves its middle
 * transparent.
 */
#include "ui/main/AnswerFrame.h"

#include "ui/common/Colours.h"

#include <QPainter>

#include <algorithm>

AnswerFrame::AnswerFrame(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void AnswerFrame::setBorderColor(uint32_t colourWord) {
    m_colour = colourWord;
    update();
}

void AnswerFrame::setAnswerNumber(int answer) {
    m_answer = answer;
    update();
}

void AnswerFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Designed at 65 pixels square: the frame and its badge grow with the shape.
    const qreal scale = height() / 65.0;
    const QColor colour = colourFromWord(m_colour);
    // The colour between two dark lines: a yellow or green frame stands out from white too.
    const QColor dark(0x20, 0x20, 0x20);
    const qreal pen = 4 * scale;
    const qreal outline = std::max<qreal>(1, scale);
    // The dark stroke's outer edge meets the widget edge. At height 65, scale 1, pen 4 and outline
    // 1 give middle 3, so the 6-pixel dark stroke spans 0 to 6.
    const qreal middle = pen / 2 + outline;
    const QRectF line = QRectF(rect()).adjusted(middle, middle, -middle, -middle);
    painter.setPen(QPen(dark, pen + 2 * outline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(line);
    painter.setPen(QPen(colour, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(line);
    // Answer 0, used for no answer, and anything outside 1 to 4 draw no badge.
    if (m_answer < 1 || m_answer > 4)
        return;
    const qreal side = 18 * scale;
    const QRectF badge(width() - side, 0, side, side);
    painter.fillRect(badge, dark);
    painter.fillRect(badge.adjusted(outline, outline, -outline, -outline), colour);
    // Black digits on yellow and green, white on every other colour.
    painter.setPen(m_colour == colours::yellow || m_colour == colours::green ? Qt::black
                                                                             : Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(1, qRound(13 * scale)));
    painter.setFont(font);
    painter.drawText(badge, Qt::AlignCenter, QString::number(m_answer));
}
