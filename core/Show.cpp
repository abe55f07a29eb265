/*
 * Holds a show's rounds in play order and maps question numbers to rounds. It also stores the last
 * set of rounds in QSettings as an array of name, type, kind and question count. Types and kinds
 * are written and read back by their display names. remembered() drops any entry it cannot read
 * back whole and falls back to offered() when nothing is left.
 */
#include "core/Show.h"

#include <QSettings>

#include <algorithm>

namespace {

const QString roundsKey = QStringLiteral("show/rounds");

// Names stored as words, not numbers: a settings file read by a person, or by a later version.
template <typename Enum, size_t n>
Enum fromName(const QString& name, const std::array<Enum, n>& all, QString (*nameOf)(Enum),
              bool* known) {
    // This is a linear search over every value; an unknown name sets known to false and yields the
    // first value, which remembered() then discards.
    for (const Enum value : all) {
        if (nameOf(value) == name) {
            *known = true;
            return value;
        }
    }
    *known = false;
    return all[0];
}

// Wraps the lookup as a plain function whose address fits fromName's nameOf parameter.
QString kindNameOf(QuestionKind kind) {
    return question::kindName(kind);
}

QString typeNameOf(RoundType type) {
    return rounds::typeName(type);
}

} // namespace

Show::Show(QList<Round> rounds) : m_rounds(std::move(rounds)) {}

QList<Round> Show::offered() {
    return {
        {QStringLiteral("Warm-up"), RoundType::PointBuilder, QuestionKind::Song, 5},
        {QStringLiteral("Name the artist"), RoundType::FastestFinger, QuestionKind::Artist, 5},
        {QStringLiteral("Which year?"), RoundType::StopTheClock, QuestionKind::Year, 5},
        {QStringLiteral("All or nothing"), RoundType::HighStakes, QuestionKind::Song, 5},
    };
}

QList<Round> Show::remembered() {
    QSettings settings;
    const int count = settings.beginReadArray(roundsKey);
    QList<Round> list;
    // At most mostRounds entries are read, whatever count the file claims.
    for (int i = 0; i < std::min(count, mostRounds); ++i) {
        settings.setArrayIndex(i);
        Round round;
        bool typeKnown = false;
        bool kindKnown = false;
        round.name = settings.value(QStringLiteral("name")).toString().simplified();
        round.type = fromName(settings.value(QStringLiteral("type")).toString(), rounds::allTypes,
                              typeNameOf, &typeKnown);
        round.kind = fromName(settings.value(QStringLiteral("kind")).toString(), question::allKinds,
                              kindNameOf, &kindKnown);
        bool number = false;
        // number turns false when the stored value is not an integer.
        round.questions = settings.value(QStringLiteral("questions")).toInt(&number);
        // A round the file does not describe whole is left out, not guessed.
        if (round.name.isEmpty() || !typeKnown || !kindKnown || !number || round.questions < 1 ||
            round.questions > mostQuestionsPerRound)
            continue;
        list.append(round);
    }
    settings.endArray();
    return list.isEmpty() ? offered() : list;
}

void Show::remember(const QList<Round>& rounds) {
    QSettings settings;
    // Removing the array first leaves no entries from a longer earlier show behind.
    settings.remove(roundsKey);
    settings.beginWriteArray(roundsKey, static_cast<int>(rounds.size()));
    for (qsizetype i = 0; i < rounds.size(); ++i) {
        settings.setArrayIndex(static_cast<int>(i));
        const Round& round = rounds.at(i);
        settings.setValue(QStringLiteral("name"), round.name);
        settings.setValue(QStringLiteral("type"), rounds::typeName(round.type));
        settings.setValue(QStringLiteral("kind"), question::kindName(round.kind));
        settings.setValue(QStringLiteral("questions"), round.questions);
    }
    settings.endArray();
}

int Show::questionCount() const {
    int total = 0;
    for (const Round& round : m_rounds)
        total += round.questions;
    return total;
}

int Show::roundOf(int question) const {
    if (question < 1)
        return 0;
    int last = 0;
    // This keeps a running total of questions: with rounds of 5, 5 and 5, question 6 passes 5,
    // falls within 10 and gives round 2.
    for (qsizetype r = 0; r < m_rounds.size(); ++r) {
        last += m_rounds.at(r).questions;
        if (question <= last)
            return static_cast<int>(r) + 1;
    }
    return 0;
}

bool Show::opensRound(int question) const {
    const int round = roundOf(question);
    // In that show, question 6 lies in round 2 and question 5 in round 1, so question 6 opens its
    // round.
    return round != 0 && (question == 1 || roundOf(question - 1) != round);
}
