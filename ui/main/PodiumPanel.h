#pragma once

#include "core/GameResults.h"

#include <QFrame>

#include <array>

class QLabel;

// The final standings on the main screen when a game ends, before its results open: the winner
// named, and a podium of the first three places, tied players together on their step.
class PodiumPanel final : public QFrame {
    Q_OBJECT
public:
    explicit PodiumPanel(QWidget* panel);

    void showStandings(const GameResults& results);

private:
    static constexpr int steps = 3;
    QLabel* m_winner = nullptr;
    std::array<QLabel*, steps> m_names{};
    std::array<QLabel*, steps> m_scores{};
    std::array<QLabel*, steps> m_blocks{};
};
