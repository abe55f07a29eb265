#pragma once

#include "core/InputDevice.h"
#include "core/Show.h"
#include "core/Teams.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What a game ended with: its settings and every player's name and score, kept as they were at
// its end.
struct GameResults {
    int questions = 0;
    int secondsToAnswer = 0;
    QString playlist;
    QList<QString> names;
    QList<int> scores;
    // Played in teams: the teams and each player's team (1 to teams.size()); else both empty.
    QList<Team> teams;
    QList<int> playerTeams;
    // A show: its rounds, and per player (at index 0 upwards) the score of each round; both empty
    // for the classic game.
    QList<Round> rounds;
    QList<QList<int>> roundScores;

    QList<teams::Standing> teamStandings() const {
        return teams::standings(teams, playerTeams, scores);
    }

    // For the hall of fame: when it ended, the options in force and, per player, the device,
    // the right answers and the seconds taken over all answers given (with their number).
    QDateTime endedAt;
    QStringList options;
    QList<InputDevice> devices;
    QList<int> rightAnswers;
    QList<int> answersGiven;
    QList<int> secondsTaken;
};
