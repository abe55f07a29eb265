#pragma once

#include "core/GameModel.h"

#include <QObject>
#include <QPixmap>

#include <array>

class AnswerFrame;
class QLabel;
class QLineEdit;
class QWidget;

// The players' part of the game panel: a column per player with name, picture, the frame that
// shows the answer, "+N" at a right answer, and the score.
class PlayerStrip final : public QObject {
    Q_OBJECT
public:
    static constexpr int columns = PlayerArray::count;

    // Clicks on its boxes are passed to clickFilter, which gives the keyboard back to the game.
    PlayerStrip(QWidget* panel, QObject* clickFilter);

    // The players of a game that begins, their pictures by gender, and their scores.
    void showPlayers(const GameState& state, const GameModel& model);
    // A player's secret answer colours the (still hidden) frame.
    void showAnswerTaken(int player, int answer);
    void showAnswers(const QList<int>& answers);
    void showPoints(const GameModel::Reveal& reveal);
    void clearReveal();
    // Draws the pictures at the size they have now.
    void renderPictures(const GameState& state);

private:
    const QPixmap& picture(Gender gender) const;

    std::array<QLineEdit*, columns> m_names{};
    std::array<AnswerFrame*, columns> m_frames{};
    std::array<QLabel*, columns> m_pictures{};
    std::array<QLineEdit*, columns> m_points{};
    std::array<QLineEdit*, columns> m_scores{};
    QPixmap m_man;
    QPixmap m_woman;
};
