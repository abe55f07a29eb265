#pragma once

#include "QuizSettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The state of a run: the settings of the quiz being played, the song list and the running
// question. The application owns one and hands it to those who need it.
struct GameState : QuizSettings {
    int16_t maxvraagnummer = 0;

    // The key sets' answered flags
    int16_t kb1geantwoord = 0;
    int16_t kb2geantwoord = 0;

    // Song list
    QStringList liedpaden;
    QStringList liednamen;
    int16_t maxlied = 0;
    QString huidiglied;

    // Running question
    int16_t vraagnummer = 0;
    int16_t aantalgeantwoord = 0;
    int16_t juistantwoord = 0;
    int16_t vertraging = 0;

    int16_t& kbgeantwoord(int keySet);
};
