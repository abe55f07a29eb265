/*
 * Stores the team-play choice in QSettings under one key and builds the teams offered at setup
 * from a fixed table of four names and colours. Teams the user has already edited keep their
 * places, and the rest are filled from the table. It also deals players to teams in turn and adds
 * player scores into sorted standings.
 */
#include "core/Teams.h"

#include <QSettings>

#include <algorithm>
#include <array>

namespace teams {

namespace {
struct Offer {
    const char* name;
    unsigned colour;
};
// Colours told apart also by most colour-blind eyes: red against blue, green against orange.
constexpr std::array<Offer, most> offers{{{"Red team", 0xd32f2f},
                                          {"Blue team", 0x1565c0},
                                          {"Green team", 0x2e7d32},
                                          {"Orange team", 0xef6c00}}};
const QString settingsKey = QStringLiteral("teams");
} // namespace

bool chosen() {
    return QSettings().value(settingsKey, false).toBool();
}

void choose(bool on) {
    QSettings().setValue(settingsKey, on);
}

Team offeredTeam(int team) {
    // team is clamped to 1..most before indexing, so 0 gives the first offer and 9 gives the last.
    const Offer& offer = offers[static_cast<size_t>(std::clamp(team, 1, most) - 1)];
    return {QString::fromLatin1(offer.name), offer.colour};
}

QList<Team> offeredTeams(int count, const QList<Team>& kept) {
    QList<Team> result;
    // count is clamped to fewest..most, so 1 gives two teams and 7 gives four; kept entries beyond
    // the count are dropped.
    for (int t = 1; t <= std::clamp(count, fewest, most); ++t)
        result.append(t <= kept.size() ? kept.at(t - 1) : offeredTeam(t));
    return result;
}

int dealtTo(int player, int teamCount) {
    if (teamCount < 1)
        return 0;
    // Example with 3 teams: players 1 to 5 go to teams 1, 2, 3, 1, 2.
    return (player - 1) % teamCount + 1;
}

QList<Standing> standings(const QList<Team>& teams, const QList<int>& playerTeams,
                          const QList<int>& scores) {
    QList<Standing> result;
    for (qsizetype t = 0; t < teams.size(); ++t)
        result.append({static_cast<int>(t + 1), teams.at(t).name, teams.at(t).colour, 0, 0});
    for (qsizetype p = 0; p < playerTeams.size(); ++p) {
        const int team = playerTeams.at(p);
        // A team number outside 1..teams.size() means the player is in no team, so the player adds
        // neither score nor head count.
        if (team < 1 || team > result.size())
            continue;
        Standing& standing = result[team - 1];
        // scores.value returns 0 past the end of scores, so a player with no score still counts as
        // a member.
        standing.score += scores.value(p);
        ++standing.players;
    }
    // Because the sort is stable, equal scores keep team order: with scores 5, 7, 5 the order
    // becomes 2, 1, 3.
    std::stable_sort(result.begin(), result.end(),
                     [](const Standing& a, const Standing& b) { return a.score > b.score; });
    return result;
}

} // namespace teams
