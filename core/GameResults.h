#pragma once

#include <QList>
#include <QString>

// What a game ended with: its settings and every player's name and score, kept as they were at
// its end.
struct GameResults {
    int questions = 0;
    int secondsToAnswer = 0;
    QString playlist;
    QList<QString> names;
    QList<int> scores;
};
