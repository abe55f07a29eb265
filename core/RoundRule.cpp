/*
 * Names each round type, words its rule for the title card and scores one answer under it; every
 * amount except Stop the clock's seconds left comes from quarters(), so the rule line and the
 * points agree.
 */
#include "core/RoundRule.h"

#include <QStringList>

#include <algorithm>

namespace rounds {

QString typeName(RoundType type) {
    switch (type) {
    // Stop the clock breaks out of the switch and shares the final return with any value outside
    // the enumeration.
    case RoundType::StopTheClock:
        break;
    case RoundType::PointBuilder:
        return QStringLiteral("Point builder");
    case RoundType::FastestFinger:
        return QStringLiteral("Fastest finger");
    case RoundType::HighStakes:
        return QStringLiteral("High stakes");
    }
    return QStringLiteral("Stop the clock");
}

QString ruleLine(RoundType type, int secondsToAnswer) {
    const int t = secondsToAnswer;
    switch (type) {
    case RoundType::StopTheClock:
        break;
    case RoundType::PointBuilder:
        return QStringLiteral("Every right answer scores %1, however fast.").arg(quarters(2, t));
    case RoundType::FastestFinger:
        return QStringLiteral("The first right answer scores %1, then %2, %3, and %4 for the rest.")
            .arg(quarters(4, t))
            .arg(quarters(3, t))
            .arg(quarters(2, t))
            .arg(quarters(1, t));
    case RoundType::HighStakes:
        return QStringLiteral("Stake %1 to %2 before the song: right wins it, wrong loses it.")
            .arg(quarters(1, t))
            .arg(quarters(4, t));
    }
    return QStringLiteral("A right answer scores the seconds left.");
}

int quarters(int q, int secondsToAnswer) {
    // Adding 4 before dividing by 8 rounds q·T/4 half up: with T 30, q 1 gives 64 / 8 = 8 for 7.5,
    // and q 3 gives 184 / 8 = 23 for 22.5.
    return (2 * q * secondsToAnswer + 4) / 8;
}

int points(RoundType type, int secondsToAnswer, const Answer& answer) {
    switch (type) {
    case RoundType::StopTheClock:
        return answer.given && answer.right ? std::max(0, answer.secondsLeft) : 0;
    case RoundType::PointBuilder:
        return answer.given && answer.right ? quarters(2, secondsToAnswer) : 0;
    case RoundType::FastestFinger:
        if (!answer.given || !answer.right)
            return 0;
        // Arrival 0 earns four quarters, 1 earns three, 2 earns two, and 3 or later earns one; a
        // negative arrival counts as 0.
        return quarters(std::max(1, 4 - std::max(0, answer.arrival)), secondsToAnswer);
    case RoundType::HighStakes: {
        // The stake is clamped to 1..4 before it is priced, so 0 costs one quarter; with T 20, a
        // stake of 3 is worth 15, won or lost.
        const int stake = quarters(std::clamp(answer.stake, 1, 4), secondsToAnswer);
        return answer.given && answer.right ? stake : -stake;
    }
    }
    return 0;
}

int scoreAfter(int score, int points) {
    // For example, a score of 5 with a lost stake of 15 gives 0, not -10.
    return std::max(0, score + points);
}

QString scoresLine(const QList<int>& roundScores) {
    QStringList scores;
    for (const int score : roundScores)
        scores.append(QString::number(score));
    return scores.join(QStringLiteral(" + "));
}

} // namespace rounds
