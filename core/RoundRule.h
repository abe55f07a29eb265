#pragma once

#include <QList>
#include <QString>

#include <array>

// How a round scores a right answer, on the scale of the classic game: T, the seconds to answer.
//   Stop the clock: the seconds left (the classic game).
//   Point builder: T/2, however fast.
//   Fastest finger: by order of arrival among the right answers: T, 3T/4, T/2, then T/4.
//   High stakes: each player stakes 1 to 4 quarters of T before the song; right wins the stake,
//   wrong or none loses it.
// Fractions of T are rounded half up. A score never drops below 0.
enum class RoundType { StopTheClock, PointBuilder, FastestFinger, HighStakes };

namespace rounds {

inline constexpr std::array<RoundType, 4> allTypes{RoundType::StopTheClock, RoundType::PointBuilder,
                                                   RoundType::FastestFinger, RoundType::HighStakes};

// "Stop the clock", "Point builder", "Fastest finger", "High stakes".
QString typeName(RoundType type);
// The rule in one line, for the round's title card, with T in seconds.
QString ruleLine(RoundType type, int secondsToAnswer);

// q quarters of T, rounded half up.
int quarters(int q, int secondsToAnswer);

// What one player's answer to one question adds to their score (negative for a lost stake).
struct Answer {
    bool given = false;
    bool right = false;
    // The seconds left when the answer was taken.
    int secondsLeft = 0;
    // Among this question's right answers, the place of this one in the order they were taken:
    // 0 for the first.
    int arrival = 0;
    // High stakes: the quarters staked, 1 to 4; 0 (nothing staked) counts as 1.
    int stake = 0;
};
int points(RoundType type, int secondsToAnswer, const Answer& answer);

// The score after the points: never below 0.
int scoreAfter(int score, int points);

// One player's round scores as the results show them: "10 + 20 + 30 + 0".
QString scoresLine(const QList<int>& roundScores);

} // namespace rounds
