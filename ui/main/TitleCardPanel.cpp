#include "ui/main/TitleCardPanel.h"

#include "ui/common/Colours.h"
#include "ui/common/Fonts.h"
#include "ui/common/PlainText.h"
#include "ui/common/Twips.h"
#include "ui/main/DesignWidgets.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

TitleCardPanel::TitleCardPanel(QWidget* panel) : QFrame(panel) {
    setObjectName(QStringLiteral("titleCard"));
    setAccessibleName(QStringLiteral("Round title card"));
    setGeometry(twipsRect(0, 0, coverWidth, coverHeight));
    // It fills itself and covers what lies beneath: that need not be painted first, which a
    // repaint on a 4K screen feels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette look = palette();
    look.setColor(QPalette::Window, colourFromWord(colours::night));
    look.setColor(QPalette::WindowText, colourFromWord(colours::white));
    setPalette(look);
    m_number = centredLabel(this, twipsRect(240, 180, coverLineWidth, 420), sansSerif(14, true),
                            QStringLiteral("Round number"));
    m_name = centredLabel(this, twipsRect(240, 600, coverLineWidth, 720),
                          designFont(QStringLiteral("Viner Hand ITC"), 26),
                          QStringLiteral("Round name"));
    // Qt fills the outlines of letters over 64 pixels at every paint, slowly; at 11 points this
    // long line stays under that on a 3840x2160 screen (63 pixels), and on one line.
    m_rule = centredLabel(this, twipsRect(240, 1380, coverLineWidth, 600), sansSerif(11),
                          QStringLiteral("Rule"));
    m_standings = centredLabel(this, twipsRect(240, 2040, coverLineWidth, 2220),
                               sansSerif(11, true), QStringLiteral("Standings so far"));
    m_standings->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    hide();
}

void TitleCardPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
}

void TitleCardPanel::showCard(const Card& card) {
    m_number->setText(QStringLiteral("Round %1 of %2").arg(card.round).arg(card.rounds));
    m_name->setText(card.name);
    m_rule->setText(card.rule);
    m_standings->setText(card.standings.isEmpty() ? QString()
                                                  : QStringLiteral("Standings so far\n") +
                                                        card.standings.join(QStringLiteral("   ")));
    show();
    raise();
}
