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
    const qreal pen = 4 * scale;
    painter.setPen(QPen(colour, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
    if (m_answer < 1 || m_answer > 4)
        return;
    const qreal side = 18 * scale;
    const QRectF badge(width() - side, 0, side, side);
    painter.fillRect(badge, colour);
    painter.setPen(m_colour == colours::yellow || m_colour == colours::green ? Qt::black
                                                                             : Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(1, qRound(13 * scale)));
    painter.setFont(font);
    painter.drawText(badge, Qt::AlignCenter, QString::number(m_answer));
}
