#pragma once

#include "core/InputDevice.h"
#include "core/Player.h"
#include "core/Show.h"
#include "core/Teams.h"

#include <QString>

// What the setup chooses for a quiz: the playlist, its length, the time to answer, and the
// players with their names, genders, devices and answer inputs.
struct QuizSettings {
    QString playlistPath;
    int questionCount = 0;
    int secondsToAnswer = 0;
    int playerCount = 0;

    PlayerArray players;
    // Empty unless the quiz is played in teams; each player's team is Player::team.
    QList<Team> teams;
    // The rounds of a show; empty for the classic game. In a show the quiz length is their sum.
    QList<Round> rounds;

    // The player (1 to playerCount) answering with the device, 0 for nobody. Phones are
    // everybody's: ask usesPhone.
    int ownerOf(InputDevice device) const;
    int keySetOwner(int keySet) const;
    int joystickOwner(int joystick) const;
    bool usesPhone(int player) const;
    bool anyPhone() const;
};
