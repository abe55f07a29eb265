#pragma once

#include "Player.h"

#include <QString>

#include <array>
#include <cstdint>

// What the wizard chooses for a quiz: the playlist, its length, the time to answer, and the
// players with their names, genders, devices (as device owners) and answer inputs.
struct QuizSettings {
    QString m3upad;
    int16_t aantalvragen = 0;
    int16_t antwoordtijd = 0;
    int16_t aantalspelers = 0;

    PlayerArray spelers;

    // Device owners: the number of the player using it, 0 for nobody.
    int16_t kb1speler = 0;
    int16_t kb2speler = 0;
    int16_t joy1speler = 0;
    int16_t joy2speler = 0;
    int16_t joy3speler = 0;

    int16_t& joyspeler(int joystick);
    int16_t joyspeler(int joystick) const;
    int16_t& kbspeler(int keySet);
    int16_t kbspeler(int keySet) const;

    // Players answering on their phones; any number of players may.
    std::array<bool, PlayerArray::count> phones{};
    bool& usesPhone(int player);
    bool usesPhone(int player) const;
    bool anyPhone() const;
};

// The wizard's own counters while players are set up.
struct SetupCounters {
    int16_t huidigespeler = 0;
    int16_t aantalkeyboards = 0;
    int16_t eerstekeyboardspeler = 0;
};
