#pragma once

#include "core/InputDevice.h"

#include <QString>

#include <array>

enum class Gender { Male, Female };

// One player as set up for a quiz: who they are, what they answer with, and the four inputs
// (typed characters, or joystick button numbers as decimal text) that stand for answers 1 to 4.
struct Player {
    QString name;
    int number = 0;
    Gender gender = Gender::Male;
    InputDevice device = InputDevice::None;
    std::array<QString, 4> buttons;
    // 1 to the number of teams when the quiz is played in teams, else 0.
    int team = 0;

    // The input of answer n (1 to 4).
    QString& button(int answer);
    const QString& button(int answer) const;
};

// The players, indexed 1 to count like the players themselves.
class PlayerArray {
public:
    Player& operator()(int player);
    const Player& operator()(int player) const;
    // Twelve: two key sets and three joysticks seat five, phones the rest.
    static constexpr int count = 12;

private:
    std::array<Player, count> m_players{};
};
