/*
 * Ranks players by score at the end of a game and phrases the result. places does the ranking, and
 * the other functions build on it: placeOf and placeLine find one player in it, and podium groups
 * its first three places. winnerLine names whoever holds first place or, in a team game, the teams
 * with the top score.
 */
#include "core/FinalStandings.h"

#include "core/Player.h"

#include <QStringList>

#include <algorithm>

namespace standings {

namespace {

QString points(int score) {
    return score == 1 ? QStringLiteral("1 point") : QStringLiteral("%1 points").arg(score);
}

QString winners(const QList<QString>& names, int score) {
    if (names.size() == 1)
        return QStringLiteral("%1 wins with %2.").arg(names.first(), points(score));
    return QStringLiteral("%1 share the win with %2.").arg(joinedNames(names), points(score));
}

} // namespace

QList<Place> places(const QList<int>& scores) {
    QList<Place> result;
    for (qsizetype i = 0; i < scores.size(); ++i)
        result.append({static_cast<int>(i + 1), 0, scores.at(i)});
    // stable_sort keeps seat order among equal scores, which the place numbering below relies on.
    std::stable_sort(result.begin(), result.end(),
                     [](const Place& a, const Place& b) { return a.score > b.score; });
    for (qsizetype i = 0; i < result.size(); ++i) {
        // A tie copies the previous place, and the next score takes its position: scores 50, 70,
        // 50 give player 2 first and players 1 and 3 both second.
        const bool tied = i > 0 && result.at(i).score == result.at(i - 1).score;
        result[i].place = tied ? result.at(i - 1).place : static_cast<int>(i + 1);
    }
    return result;
}

int placeOf(const QList<int>& scores, int player) {
    for (const Place& p : places(scores)) {
        if (p.player == player)
            return p.place;
    }
    return 0;
}

QString ordinal(int number) {
    const int lastTwo = number % 100;
    const int last = number % 10;
    const char* suffix = "th";
    // Endings 11 to 13 always take "th": 112 becomes "112th" while 102 becomes "102nd".
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1)
            suffix = "st";
        else if (last == 2)
            suffix = "nd";
        else if (last == 3)
            suffix = "rd";
    }
    return QString::number(number) + QLatin1String(suffix);
}

QString joinedNames(const QList<QString>& names) {
    if (names.size() <= 1)
        return names.value(0);
    return QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")) +
           QStringLiteral(" and ") + names.last();
}

QString winnerLine(const QList<QString>& names, const QList<int>& scores,
                   const QList<teams::Standing>& teamStandings) {
    if (!teamStandings.isEmpty()) {
        // The first standing's score is taken as the best, and every team with that score shares
        // the win.
        const int best = teamStandings.first().score;
        if (best <= 0)
            return QStringLiteral("Nobody scored.");
        QList<QString> first;
        for (const teams::Standing& team : teamStandings) {
            if (team.score == best)
                first.append(team.name);
        }
        return winners(first, best);
    }
    const QList<Place> table = places(scores.mid(0, names.size()));
    if (table.isEmpty())
        return QString();
    const int best = table.first().score;
    // A lone player is told their score even when it is 0, never "Nobody scored".
    if (table.size() == 1)
        return QStringLiteral("%1 scored %2.").arg(names.first(), points(best));
    if (best <= 0)
        return QStringLiteral("Nobody scored.");
    QList<QString> first;
    for (const Place& p : table) {
        if (p.place == 1)
            first.append(names.at(p.player - 1));
    }
    return winners(first, best);
}

QString winnerLine(const GameResults& results) {
    // Names are capped at the player array's size and scores are cut to match, so extra entries in
    // either list take no part.
    const QList<QString> names = results.names.mid(0, PlayerArray::count);
    return winnerLine(names, results.scores.mid(0, names.size()), results.teamStandings());
}

QList<QList<Place>> podium(const QList<int>& scores) {
    constexpr int steps = 3;
    QList<QList<Place>> result;
    for (const Place& p : places(scores)) {
        // places is sorted best first, so the loop ends at the first place beyond third: 10, 10,
        // 10, 5 give one step of three, and the 5, placed 4th, gets none.
        if (p.place > steps)
            break;
        if (result.isEmpty() || result.last().first().place != p.place)
            result.append(QList<Place>());
        result.last().append(p);
    }
    return result;
}

QString placeLine(const QList<QString>& names, const QList<int>& scores, int player) {
    const QList<Place> table = places(scores);
    const auto mine = std::find_if(table.begin(), table.end(),
                                   [player](const Place& p) { return p.player == player; });
    if (mine == table.end())
        return QString();
    const int place = mine->place;
    QList<QString> tiedWith;
    for (const Place& p : table) {
        if (p.place == place && p.player != player)
            tiedWith.append(names.value(p.player - 1));
    }
    const QString line =
        QStringLiteral("You finished %1 of %2").arg(ordinal(place)).arg(table.size());
    if (tiedWith.isEmpty())
        return line + QLatin1Char('.');
    return line + QStringLiteral(", tied with %1.").arg(joinedNames(tiedWith));
}

} // namespace standings
