#pragma once

#include "core/QuestionKind.h"
#include "core/RoundRule.h"

#include <QList>
#include <QString>

// One round of a show: its name, how it scores, what it asks, and how many questions.
struct Round {
    QString name;
    RoundType type = RoundType::StopTheClock;
    QuestionKind kind = QuestionKind::Song;
    int questions = 5;
    bool operator==(const Round&) const = default;
};

// A game made of rounds, played in order; the quiz length is the sum of their questions.
class Show {
public:
    static constexpr int mostRounds = 12;
    static constexpr int mostQuestionsPerRound = 50;

    Show() = default;
    explicit Show(QList<Round> rounds);

    // The show first offered: Point builder with Song, Fastest finger with Artist, Stop the clock
    // with Year and High stakes with Song, five questions each.
    static QList<Round> offered();
    // The rounds of the last show set up, remembered between runs; the offered show before any.
    static QList<Round> remembered();
    static void remember(const QList<Round>& rounds);

    const QList<Round>& rounds() const { return m_rounds; }
    bool isEmpty() const { return m_rounds.isEmpty(); }
    int questionCount() const;
    // The round (1 to the number of rounds) that question q (1 to questionCount()) belongs to;
    // 0 outside the show.
    int roundOf(int question) const;
    // The question opens its round: the round's title card comes before it.
    bool opensRound(int question) const;
    // The round of that number (1 to the number of rounds).
    const Round& round(int number) const { return m_rounds.at(number - 1); }

private:
    QList<Round> m_rounds;
};
