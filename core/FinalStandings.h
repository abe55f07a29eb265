#pragma once

#include "core/GameResults.h"
#include "core/Teams.h"

#include <QList>
#include <QString>

// Who finished where when a game ends. Equal scores share a place, and the places after them
// are skipped as in any sports table: 240, 180, 180, 90 finish 1st, 2nd, 2nd and 4th.
namespace standings {

struct Place {
    int player = 0; // 1 to n, as seated
    int place = 0;  // 1 for the winners
    int score = 0;
};

// Every player, the best first; equal scores keep their seat order.
QList<Place> places(const QList<int>& scores);

// The place of one player (1 to n); 0 for a player not in the list.
int placeOf(const QList<int>& scores, int player);

// "1st", "2nd", "3rd", "4th", "11th", "12th", "21st".
QString ordinal(int number);

// "Anna", "Anna and Bo", "Anna, Bo and Cy".
QString joinedNames(const QList<QString>& names);

// One line naming the winner: "Anna wins with 240 points.", a shared win when the best score is
// shared, and in teams the winning team. Empty without players.
QString winnerLine(const QList<QString>& names, const QList<int>& scores,
                   const QList<teams::Standing>& teamStandings = {});

// The same for a game that ended, its teams included.
QString winnerLine(const GameResults& results);

// The steps of the podium: the players of each of the first three places there are, the winners
// first; tied players share a step, and a place skipped after a tie has none.
QList<QList<Place>> podium(const QList<int>& scores);

// What a player's phone says of their place: "You finished 3rd of 12." or "You finished 1st of
// 12, with Bo." when the place is shared.
QString placeLine(const QList<QString>& names, const QList<int>& scores, int player);

} // namespace standings
