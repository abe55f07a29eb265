#pragma once

#include "core/QuizSettings.h"

#include <QString>
#include <QStringList>

// The state of a run: the settings of the quiz being played, the song list and the running
// question. The application owns one and hands it to those who need it.
struct GameState : QuizSettings {
    // Song list
    QStringList songPaths;
    QStringList songNames;
    int lastSong = 0; // index of the last song that can be drawn
    QString currentSong;

    // Running question
    int questionNumber = 0;
    int answerCount = 0;
    int rightAnswer = 0;     // slot 1 to 4
    int revealTicksLeft = 0; // of the reveal delay; -1 while it does not run
};
