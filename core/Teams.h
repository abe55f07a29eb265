#pragma once

#include <QList>
#include <QString>

// Teams, when the quiz is played in teams: two to four of them, each with a name and a colour
// (0xRRGGBB). Players still answer alone; a team scores what its players score.
struct Team {
    QString name;
    unsigned colour = 0;
    bool operator==(const Team&) const = default;
};

namespace teams {

constexpr int fewest = 2;
constexpr int most = 4;

// Options, Teams: whether the next setup plays in teams, remembered between runs.
bool chosen();
void choose(bool on);

// The team of that number (1 to most) as first offered: "Red team" in red, and so on.
Team offeredTeam(int team);
QList<Team> offeredTeams(int count, const QList<Team>& kept = {});

// The team a player joins unless told otherwise: players take turns, 1, 2, .., 1, 2, ..
int dealtTo(int player, int teamCount);

// A team's place in the standings.
struct Standing {
    int team = 0; // 1 to the number of teams
    QString name;
    unsigned colour = 0;
    int score = 0;
    int players = 0;
};

// Every team with the sum of its players' scores, the highest first; a tie keeps team order.
// playerTeams and scores hold players 1 to n at index 0 upwards; a player of no team counts for
// none.
QList<Standing> standings(const QList<Team>& teams, const QList<int>& playerTeams,
                          const QList<int>& scores);

} // namespace teams
