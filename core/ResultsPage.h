#pragma once

#include <QList>
#include <QString>

// The printed results page, line by line, in a fixed-width font.
struct PrintLine {
    QString text;
    bool bold = false;
    int points = 10;
};

struct ResultsFacts {
    QString date;
    QString time;
    QString playlist;
    QString secondsToAnswer;
    QString questions;
    QList<QString> names;  // players 1 to n
    QList<QString> scores; // same order
    QString webAddress;
    // Played in teams: the teams, the winner first, with their totals; else empty.
    QList<QString> teamNames;
    QList<QString> teamScores;
    // The line that names the winner, above the scores; none when empty.
    QString winner;
    // A show: its rounds' names, and per player the round scores ("20 + 15 + 0"); else empty.
    QList<QString> rounds;
    QList<QString> roundScores;
};

QString blanks(qsizetype count);

QList<PrintLine> resultsPage(const ResultsFacts& facts);
