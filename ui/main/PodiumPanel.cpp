/*
 * Builds a hidden white panel that covers the game panel. It holds a title, a winner line and
 * three podium steps; each step is a coloured block showing its place, with a names line and a
 * score line above it. showStandings fills these from a game's results: standings::podium groups
 * the scores into places, each group goes on one step, and any step without a group is hidden. The
 * panel is then shown above its siblings. The constructor creates every label that showStandings
 * later writes to.
 */
#include "ui/main/PodiumPanel.h"

#include "core/FinalStandings.h"
#include "core/Player.h"
#include "ui/common/Fonts.h"
#include "ui/common/PlainText.h"
#include "ui/common/Twips.h"
#include "ui/main/DesignWidgets.h"

#include <QLabel>

namespace {

// The steps left to right: second, first, third; their heights and colours.
constexpr int stepOrder[] = {1, 0, 2};
// All three arrays are indexed by place, with 0 as first; stepOrder turns that into a column from
// the left. First place stands in the middle column 1, second in column 0 and third in column 2.
constexpr int stepHeights[] = {1320, 960, 720};
constexpr const char* stepColours[] = {"#e8b923", "#b8bcc4", "#c47a3a"};
constexpr int stepWidth = 2160;
// Centres the three steps on the cover by splitting the leftover width evenly between both sides.
constexpr int stepsLeft = (coverWidth - 3 * stepWidth) / 2;
constexpr int floorTop = 4200;

} // namespace

PodiumPanel::PodiumPanel(QWidget* panel) : QFrame(panel) {
    setObjectName(QStringLiteral("podium"));
    setAccessibleName(QStringLiteral("Final standings"));
    setGeometry(twipsRect(0, 0, coverWidth, coverHeight));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    setPalette(white);

    // Coordinates below are the panel's, which lies at the game panel's corner.
    QLabel* title = centredLabel(this, twipsRect(240, 120, coverLineWidth, 480),
                                 designFont(QStringLiteral("Viner Hand ITC"), 20),
                                 QStringLiteral("Final standings title"));
    title->setText(QStringLiteral("Final standings"));
    m_winner = centredLabel(this, twipsRect(240, 600, coverLineWidth, 600), sansSerif(16, true),
                            QStringLiteral("Winner"));
    for (int s = 0; s < steps; ++s) {
        const auto k = static_cast<size_t>(s);
        const int left = stepsLeft + stepWidth * stepOrder[s];
        // All steps stand on one floor line, so the tallest step has the highest top: first
        // place's top is 4200 - 1320 = 2880.
        const int top = floorTop - stepHeights[s];
        // The block is inset 60 twips on each side, leaving a gap between neighbouring steps; the
        // names sit 900 twips and the score 300 twips above the block's top.
        m_blocks[k] =
            centredLabel(this, twipsRect(left + 60, top, stepWidth - 120, stepHeights[s]),
                         sansSerif(26, true), QStringLiteral("Podium step %1 place").arg(s + 1));
        m_blocks[k]->setStyleSheet(
            QStringLiteral("background: %1; color: #202020;").arg(QLatin1String(stepColours[s])));
        m_names[k] =
            centredLabel(this, twipsRect(left, top - 900, stepWidth, 600), sansSerif(13, true),
                         QStringLiteral("Podium step %1 names").arg(s + 1));
        m_scores[k] = centredLabel(this, twipsRect(left, top - 300, stepWidth, 300), sansSerif(12),
                                   QStringLiteral("Podium step %1 score").arg(s + 1));
    }
    hide();
}

void PodiumPanel::showStandings(const GameResults& results) {
    // Names are cut to the player count and scores to the number of names, so a score without a
    // name never reaches a step.
    const QList<QString> names = results.names.mid(0, PlayerArray::count);
    m_winner->setText(standings::winnerLine(results));
    const QList<QList<standings::Place>> groups =
        standings::podium(results.scores.mid(0, names.size()));
    for (int s = 0; s < steps; ++s) {
        const auto k = static_cast<size_t>(s);
        // With fewer groups than steps, for example two players in two places, the third step's
        // three labels are hidden.
        const bool used = s < groups.size();
        m_blocks[k]->setVisible(used);
        m_names[k]->setVisible(used);
        m_scores[k]->setVisible(used);
        if (!used)
            continue;
        QList<QString> who;
        for (const standings::Place& p : groups.at(s))
            who.append(names.value(p.player - 1));
        // The place and score come from the group's first member and are shown once for everyone
        // on the step.
        const int place = groups.at(s).first().place;
        m_blocks[k]->setText(standings::ordinal(place));
        m_names[k]->setText(standings::joinedNames(who));
        m_scores[k]->setText(QString::number(groups.at(s).first().score));
    }
    show();
    // raise() puts the panel above the game panel's other children, which it covers.
    raise();
}
