/*
 * Builds one set of widgets per player column and per team entry on the given panel, then sets
 * their text, colours and visibility as a game moves on. The constructor creates them all, leaves
 * only the first column's name, picture and score visible, and places everything once at design
 * size. arrange then re-places them through the ScaledLayout, in one row for up to oneRow players
 * and in two rows otherwise. During a round, showAnswerTaken and showStakeTaken mark who has
 * answered, showStakes, showAnswers and showPoints take the reveal step by step, and clearReveal
 * resets every column. renderPictures caches the man and woman pixmaps at the pictures' current
 * size, and showPlayers and renderPictures hand them out.
 */
#include "ui/main/PlayerStrip.h"

#include "resources/Artwork.h"
#include "ui/common/Colours.h"
#include "ui/common/FittedFont.h"
#include "ui/common/Fonts.h"
#include "ui/common/PlainText.h"
#include "ui/common/ScaledLayout.h"
#include "ui/common/Twips.h"
#include "ui/main/AnswerFrame.h"
#include "ui/main/DesignWidgets.h"
#include "ui/main/OutlinedTextBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// The panel's width below the divider, and where the two rows and the team line stand.
constexpr int panelLeft = 240;
constexpr int panelWidth = 9855;
constexpr int twoRowColumn = 1642;
constexpr std::array<int, 2> rowTops{4530, 5640};
constexpr int teamLineTop = 6795;
constexpr int teamEntryWidth = 2400;
// The smallest letters a name or team gets, in pixels of the design: 16 pixels and more on a
// 1920x1080 screen. A longer name is shortened with an ellipsis, and told whole to screen readers.
constexpr qreal smallestLetters = 7.5;

// The design gives x as a column centre; the box's left edge is half its width to the left of it.
QRect centred(int centre, int top, int width, int height) {
    return twipsRect(centre - width / 2, top, width, height);
}

} // namespace

PlayerStrip::PlayerStrip(QWidget* panel, QObject* clickFilter) : QObject(panel) {
    for (int i = 0; i < columns; ++i) {
        const auto k = static_cast<size_t>(i);
        // The trailing space lets each part's suffix follow directly, as in "Player 1 name".
        const QString player = QStringLiteral("Player %1 ").arg(i + 1);

        // An empty rectangle for now: placeOneRow at the end of the constructor gives every widget
        // its place.
        m_names[k] = borderlessBox(panel, QRect(), player + QStringLiteral("name"));
        m_names[k]->setAlignment(Qt::AlignCenter);
        m_names[k]->installEventFilter(clickFilter);

        m_frames[k] = new AnswerFrame(panel);
        m_frames[k]->setObjectName(QStringLiteral("answerFrame%1").arg(i + 1));
        m_frames[k]->hide();

        m_pictures[k] = plainLabel(panel);
        m_pictures[k]->setScaledContents(true);
        m_pictures[k]->setAccessibleName(player + QStringLiteral("picture"));

        m_points[k] = new OutlinedTextBox(panel);
        m_points[k]->setAccessibleName(player + QStringLiteral("points"));
        m_points[k]->setAlignment(Qt::AlignCenter);
        // A transparent Base lets the player's picture show behind the "+N", and the light green
        // Text is what OutlinedTextBox fills its letters with.
        QPalette points = m_points[k]->palette();
        points.setColor(QPalette::Text, colourFromWord(colours::lightGreen));
        points.setColor(QPalette::Base, Qt::transparent);
        m_points[k]->setPalette(points);
        m_points[k]->hide();
        m_points[k]->installEventFilter(clickFilter);

        // Who the room is still waiting for: a tick on the tile of each player who answered.
        m_answeredMarks[k] = new OutlinedTextBox(panel);
        m_answeredMarks[k]->setAccessibleName(player + QStringLiteral("answered"));
        m_answeredMarks[k]->setAlignment(Qt::AlignCenter);
        m_answeredMarks[k]->setText(QStringLiteral("\u2713"));
        // The tick shares the points' palette, so it is drawn in the same light green over the
        // picture.
        m_answeredMarks[k]->setPalette(points);
        m_answeredMarks[k]->hide();
        m_answeredMarks[k]->installEventFilter(clickFilter);

        m_teamMarks[k] = plainLabel(panel);
        m_teamMarks[k]->setObjectName(QStringLiteral("teamMark%1").arg(i + 1));
        m_teamMarks[k]->setAutoFillBackground(true);
        m_teamMarks[k]->hide();
        m_teamMarks[k]->installEventFilter(clickFilter);

        m_scores[k] = borderlessBox(panel, QRect(), player + QStringLiteral("score"));
        m_scores[k]->setText(QStringLiteral("0"));
        m_scores[k]->setAlignment(Qt::AlignCenter);
        m_scores[k]->installEventFilter(clickFilter);

        // The frame is drawn over the picture's edge; its middle is transparent.
        m_frames[k]->raise();
        m_points[k]->raise();
        m_answeredMarks[k]->raise();
        // Until showPlayers says how many play, only the first column stands on the panel.
        if (i > 0) {
            m_names[k]->hide();
            m_pictures[k]->hide();
            m_scores[k]->hide();
        }
    }
    // Taken before any fitting, so the base font is the box's own; later fits always shrink from
    // this font, not from a font an earlier long name already shrank.
    m_nameFont = m_names[0]->font();
    for (size_t t = 0; t < m_teamNames.size(); ++t) {
        const QString team = QStringLiteral("Team standing %1").arg(t + 1);
        m_teamColours[t] = plainLabel(panel);
        m_teamColours[t]->setObjectName(team + QStringLiteral(" colour"));
        m_teamColours[t]->setAutoFillBackground(true);
        m_teamNames[t] = borderlessBox(panel, QRect(), team);
        m_teamScores[t] = borderlessBox(panel, QRect(), team + QStringLiteral(" score"));
        // Beside its own swatch: a short name does not drift off towards the next team.
        m_teamNames[t]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        for (QWidget* widget :
             {static_cast<QWidget*>(m_teamColours[t]), static_cast<QWidget*>(m_teamNames[t]),
              static_cast<QWidget*>(m_teamScores[t])}) {
            widget->installEventFilter(clickFilter);
            widget->hide();
        }
    }
    // As designed until a game says how many play; the layout records it so.
    placeOneRow({}, [](QWidget* widget, const QRect& geometry, const QFont& font) {
        widget->setGeometry(geometry);
        widget->setFont(font);
    });
}

void PlayerStrip::arrange(const GameState& state, ScaledLayout& layout) {
    // Each placement goes to the layout's redesign, so the widget keeps this design rectangle and
    // font when the scale changes.
    const Place redesign = [&layout](QWidget* widget, const QRect& geometry, const QFont& font) {
        layout.redesign(widget, geometry, font);
    };
    // For example, 5 players keep the designed single row, and 6 go to two rows of 3.
    if (state.playerCount <= oneRow)
        placeOneRow(state, redesign);
    else
        placeTwoRows(state, redesign);
    arrangeTeams(state.teams, layout);
}

void PlayerStrip::placeOneRow(const GameState& state, const Place& place) {
    for (int i = 0; i < oneRow; ++i) {
        const auto k = static_cast<size_t>(i);
        const int step = 1680 * i;
        // The fifth column's name box is 120 twips narrower than the other four.
        const int nameWidth = i == 4 ? 1335 : 1455;
        place(m_names[k], twipsRect(2280 + step, 4680, nameWidth, 255),
              nameFont(state.players(i + 1).name, nameWidth));
        place(m_frames[k], twipsRect(2520 + step, 5040, 975, 975), QFont());
        place(m_pictures[k], twipsRect(2640 + step, 5160, 705, 720), QFont());
        place(m_points[k], twipsRect(2520 + step, 5280, 975, 495), sansSerif(18, true));
        place(m_answeredMarks[k], twipsRect(3195 + step, 4965, 405, 405), sansSerif(18, true));
        place(m_scores[k], twipsRect(2520 + step, 6120, 975, 255), sansSerif(12, true));
        place(m_teamMarks[k], twipsRect(2340 + step, 6165, 165, 165), QFont());
    }
}

void PlayerStrip::placeTwoRows(const GameState& state, const Place& place) {
    // The first row takes the odd one; each row is centred on the panel.
    const int players = std::min(state.playerCount, columns);
    const int firstRow = (players + 1) / 2;
    const int nameWidth = twoRowColumn - 80;
    for (int i = 0; i < players; ++i) {
        const auto k = static_cast<size_t>(i);
        const int row = i < firstRow ? 0 : 1;
        const int inRow = row == 0 ? firstRow : players - firstRow;
        const int column = row == 0 ? i : i - firstRow;
        // The row is centred on the panel. For 4 columns: 240 + (9855 − 6568) / 2 = 1883, so the
        // first centre is 1883 + 821 = 2704. For the row of 3: 240 + (9855 − 4926) / 2 = 2704, so
        // its first centre is 3525.
        const int left = panelLeft + (panelWidth - inRow * twoRowColumn) / 2;
        const int centre = left + column * twoRowColumn + twoRowColumn / 2;
        const int top = rowTops[static_cast<size_t>(row)];
        place(m_names[k], centred(centre, top, nameWidth, 240),
              nameFont(state.players(i + 1).name, nameWidth));
        place(m_frames[k], centred(centre, top + 270, 600, 600), QFont());
        place(m_pictures[k], centred(centre, top + 344, 434, 443), QFont());
        place(m_points[k], centred(centre, top + 418, 600, 305), sansSerif(11, true));
        // The tick is centred on the frame's right edge: the frame is 600 twips wide, so its edge
        // lies 300 right of the column's centre.
        place(m_answeredMarks[k], centred(centre + 300, top + 250, 300, 300), sansSerif(13, true));
        place(m_scores[k], centred(centre, top + 885, 840, 225), sansSerif(10, true));
        // The team swatch spans 642 to 477 twips left of the centre, just left of the 840-wide
        // score box, which starts 420 left of it.
        place(m_teamMarks[k], centred(centre - 560, top + 915, 165, 165), QFont());
    }
}

void PlayerStrip::arrangeTeams(const QList<Team>& teams, ScaledLayout& layout) {
    // Only the first teams::most teams get an entry. The font below is still fitted to every team
    // in the list.
    const int count = static_cast<int>(std::min<qsizetype>(teams.size(), teams::most));
    // One size for the whole line, the longest name's: the leader changes places.
    QFont teamFont = sansSerif(9, true);
    // fitted never returns a font larger than 9 points, so the loop keeps the smallest fitted font
    // of all the team names.
    for (const Team& team : teams)
        teamFont = std::min(
            teamFont, fitted(sansSerif(9, true), team.name, 1320),
            [](const QFont& a, const QFont& b) { return a.pointSizeF() < b.pointSizeF(); });
    // The entries are centred on the panel. For 3 teams: 240 + (9855 − 7200) / 2 = 1567.
    const int left = panelLeft + (panelWidth - count * teamEntryWidth) / 2;
    for (int t = 0; t < teams::most; ++t) {
        const auto k = static_cast<size_t>(t);
        // Entries beyond the team count are hidden and not re-placed.
        const bool shown = t < count;
        m_teamColours[k]->setVisible(shown);
        m_teamNames[k]->setVisible(shown);
        m_teamScores[k]->setVisible(shown);
        if (!shown)
            continue;
        const int x = left + t * teamEntryWidth;
        layout.redesign(m_teamColours[k], twipsRect(x + 60, teamLineTop + 45, 165, 165), QFont());
        // Name and total side by side, the gap between teams wider than within one.
        layout.redesign(m_teamNames[k], twipsRect(x + 300, teamLineTop, 1320, 255), teamFont);
        layout.redesign(m_teamScores[k], twipsRect(x + 1620, teamLineTop, 480, 255),
                        sansSerif(10, true));
    }
}

QFont PlayerStrip::nameFont(const QString& name, int width) const {
    return fitted(m_nameFont, name, width);
}

QFont PlayerStrip::fitted(const QFont& font, const QString& text, int width) {
    // A little room is kept: text does not grow quite in step with the scale. Points are 4/3 of
    // a pixel on the design's 96 dots per inch.
    const bool inPoints = font.pointSizeF() > 0;
    // Fitting aims at 96% of the box's width.
    return fittedFont(font, text, twips(width) * 0.96,
                      inPoints ? smallestLetters * 0.75 : smallestLetters);
}

void PlayerStrip::showWhole(QLineEdit* box, const QString& text) {
    // Four pixels are kept free inside the box's contents rectangle.
    const QString shown =
        QFontMetrics(box->font()).elidedText(text, Qt::ElideRight, box->contentsRect().width() - 4);
    box->setText(shown);
    // The tooltip and the description are cleared when the text fits, so they never carry an
    // older, longer text.
    box->setToolTip(shown == text ? QString() : plainToolTip(text));
    box->setAccessibleDescription(shown == text ? QString() : text);
}

void PlayerStrip::showTeams(const QList<teams::Standing>& standings) {
    // Only the entries for the given standings change. Visibility is left to arrangeTeams, so the
    // standings should not hold fewer teams than were arranged.
    for (qsizetype i = 0; i < standings.size() && i < teams::most; ++i) {
        const auto k = static_cast<size_t>(i);
        const teams::Standing& standing = standings.at(i);
        const QColor colour = QColor::fromRgb(standing.colour);
        QPalette swatch = m_teamColours[k]->palette();
        swatch.setColor(QPalette::Window, colour);
        m_teamColours[k]->setPalette(swatch);
        QPalette text = m_teamNames[k]->palette();
        // The team's name is written in its own colour, beside a swatch of that colour.
        text.setColor(QPalette::Text, colour);
        m_teamNames[k]->setPalette(text);
        showWhole(m_teamNames[k], standing.name);
        m_teamScores[k]->setText(QString::number(standing.score));
    }
}

const QPixmap& PlayerStrip::picture(Gender gender) const {
    // Every gender other than Male gets the woman picture.
    return gender == Gender::Male ? m_man : m_woman;
}

void PlayerStrip::renderPictures(const GameState& state) {
    // Drawn from the vector art at the size they have now: crisp at any scale.
    const QSize size = m_pictures[0]->size();
    m_man = artwork::render(QStringLiteral("man.svg"), size);
    m_woman = artwork::render(QStringLiteral("woman.svg"), size);
    for (int p = 1; p <= columns; ++p) {
        QLabel* image = m_pictures[static_cast<size_t>(p - 1)];
        // A label without a pixmap has never shown a player, so it stays empty.
        if (!image->pixmap().isNull())
            image->setPixmap(picture(state.players(p).gender));
    }
}

void PlayerStrip::showPlayers(const GameState& state, const GameModel& model) {
    for (int p = 1; p <= columns; ++p) {
        const auto i = static_cast<size_t>(p - 1);
        // The scores are set for all columns, including hidden ones, so a column that comes into
        // play shows a current score.
        m_scores[i]->setText(QString::number(model.score(p)));
        const bool playing = p <= state.playerCount;
        m_names[i]->setVisible(playing);
        m_scores[i]->setVisible(playing);
        m_pictures[i]->setVisible(playing);
        // Each mark is hidden first, so a player who left a team, or a column no longer in play,
        // never keeps an old swatch.
        m_teamMarks[i]->setVisible(false);
        if (!playing)
            continue;
        const Player& player = state.players(p);
        showWhole(m_names[i], player.name);
        m_pictures[i]->setPixmap(picture(player.gender));
        // In teams, each tile shows its player's team colour beside the score.
        const bool inTeam = player.team >= 1 && player.team <= state.teams.size();
        m_teamMarks[i]->setVisible(inTeam);
        if (inTeam) {
            const Team& team = state.teams.at(player.team - 1);
            QPalette swatch = m_teamMarks[i]->palette();
            swatch.setColor(QPalette::Window, QColor::fromRgb(team.colour));
            m_teamMarks[i]->setPalette(swatch);
            m_teamMarks[i]->setAccessibleName(team.name);
            m_teamMarks[i]->setToolTip(plainToolTip(team.name));
        }
    }
}

void PlayerStrip::showAnswerTaken(int player, int answer) {
    // The player is 1-based. The frame stays hidden here and is coloured ahead of showAnswers.
    AnswerFrame* frame = m_frames[static_cast<size_t>(player - 1)];
    frame->setBorderColor(colours::forAnswer(answer));
    frame->setAnswerNumber(answer);
    m_answeredMarks[static_cast<size_t>(player - 1)]->show();
}

void PlayerStrip::showStakeTaken(int player) {
    m_answeredMarks[static_cast<size_t>(player - 1)]->show();
}

void PlayerStrip::showStakes(const QList<int>& points) {
    for (qsizetype i = 0; i < points.size() && i < columns; ++i) {
        const auto k = static_cast<size_t>(i);
        // The answered tick gives way to the stake shown in the same place.
        m_answeredMarks[k]->hide();
        m_points[k]->setText(QStringLiteral("Stake %1").arg(points.at(i)));
        m_points[k]->show();
    }
}

void PlayerStrip::showAnswers(const QList<int>& answers) {
    for (qsizetype i = 0; i < answers.size() && i < columns; ++i) {
        const auto k = static_cast<size_t>(i);
        m_frames[k]->show();
        m_answeredMarks[k]->hide();
        const int answer = answers.at(i);
        m_pictures[k]->setAccessibleDescription(
            answer == 0 ? QStringLiteral("no answer") : QStringLiteral("answer %1").arg(answer));
    }
}

void PlayerStrip::showPoints(const GameModel::Reveal& reveal) {
    for (qsizetype i = 0; i < reveal.answers.size() && i < columns; ++i) {
        const auto k = static_cast<size_t>(i);
        m_scores[k]->setText(QString::number(reveal.scores.at(i)));
        // A right answer shows what it scored; in High stakes a lost stake shows too.
        const int points = reveal.points.at(i);
        // Only a wrong answer that scored nothing hides its text. A right answer always shows,
        // even as "+0".
        if (reveal.answers.at(i) != reveal.rightSlot && points == 0) {
            m_points[k]->hide(); // a stake shown until now
            continue;
        }
        // A lost stake uses the true minus sign U+2212; for example, −30 points show as "−30".
        m_points[k]->setText(points < 0 ? QStringLiteral("\u2212") + QString::number(-points)
                                        : QStringLiteral("+") + QString::number(points));
        m_points[k]->show();
    }
}

// Every column: a game abandoned during its reveal may have framed more players than the next
// game has.
void PlayerStrip::clearReveal() {
    for (size_t i = 0; i < m_frames.size(); ++i) {
        m_points[i]->hide();
        m_answeredMarks[i]->hide();
        // Black border and answer 0 reset the frame, so the next round's showAnswerTaken starts
        // clean.
        m_frames[i]->setBorderColor(colours::black);
        m_frames[i]->setAnswerNumber(0);
        m_frames[i]->hide();
        m_pictures[i]->setAccessibleDescription(QString());
    }
}
