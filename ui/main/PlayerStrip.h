#pragma once

#include "core/GameModel.h"

#include <QFont>
#include <QObject>
#include <QPixmap>

#include <array>
#include <functional>

class AnswerFrame;
class QLabel;
class QLineEdit;
class QWidget;
class ScaledLayout;

// The players' part of the game panel: a column per player with name, picture, the frame that
// shows the answer, "+N" at a right answer, and the score. Up to five players stand in one row
// as designed; more stand in two rows of smaller columns across the panel. In teams, a line
// below the players shows every team's total, the leading team first.
class PlayerStrip final : public QObject {
    Q_OBJECT
public:
    static constexpr int columns = PlayerArray::count;
    // The most players one row seats.
    static constexpr int oneRow = 5;

    // Clicks on its boxes are passed to clickFilter, which gives the keyboard back to the game.
    PlayerStrip(QWidget* panel, QObject* clickFilter);

    // Lays the columns out for the game's players (and its teams), at the layout's scale; a long
    // name is given a smaller font until it fits its box.
    void arrange(const GameState& state, ScaledLayout& layout);
    // The players of a game that begins, their pictures by gender, and their scores.
    void showPlayers(const GameState& state, const GameModel& model);
    // A player's secret answer colours the (still hidden) frame, and a mark on the tile says
    // that the player has answered, not what.
    void showAnswerTaken(int player, int answer);
    // High stakes: a tick once the player has staked; then everybody's stake (in points) until
    // the reveal.
    void showStakeTaken(int player);
    void showStakes(const QList<int>& points);
    void showAnswers(const QList<int>& answers);
    void showPoints(const GameModel::Reveal& reveal);
    void showTeams(const QList<teams::Standing>& standings);
    void clearReveal();
    // Draws the pictures at the size they have now.
    void renderPictures(const GameState& state);

private:
    const QPixmap& picture(Gender gender) const;
    // Puts a widget where it stands at scale 1, with its font.
    using Place = std::function<void(QWidget*, const QRect&, const QFont&)>;
    void placeOneRow(const GameState& state, const Place& place);
    void placeTwoRows(const GameState& state, const Place& place);
    void arrangeTeams(const QList<Team>& teams, ScaledLayout& layout);
    // The name's font: the design's, smaller where a long name would not fit its box.
    QFont nameFont(const QString& name, int width) const;
    // The font, smaller where the text would not fit the width (in twips), down to a floor.
    static QFont fitted(const QFont& font, const QString& text, int width);
    // The text in the box, shortened with an ellipsis where even the smallest letters do not fit;
    // then whole in its tooltip and for screen readers.
    static void showWhole(QLineEdit* box, const QString& text);

    std::array<QLineEdit*, columns> m_names{};
    std::array<AnswerFrame*, columns> m_frames{};
    std::array<QLabel*, columns> m_pictures{};
    std::array<QLineEdit*, columns> m_points{};
    std::array<QLineEdit*, columns> m_answeredMarks{};
    std::array<QLabel*, columns> m_teamMarks{};
    std::array<QLineEdit*, columns> m_scores{};
    std::array<QLabel*, teams::most> m_teamColours{};
    std::array<QLineEdit*, teams::most> m_teamNames{};
    std::array<QLineEdit*, teams::most> m_teamScores{};
    QFont m_nameFont;
    QPixmap m_man;
    QPixmap m_woman;
};
