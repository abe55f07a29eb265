#pragma once

#include <QString>

#include <array>
#include <cstdint>

struct Player;

// Joystick buttons 0 to 15, true while held down.
using ButtonFlags = std::array<bool, 16>;

constexpr int noButton = 16;

// Bit i of the button word stands for button i; bits 16 and up are ignored.
ButtonFlags buttonFlagsFromBits(uint32_t bits);

// The lowest button that is down and not one of the excluded ones; noButton when there is none.
int lowestButtonDown(const ButtonFlags& flags, int excluded1 = noButton, int excluded2 = noButton,
                     int excluded3 = noButton);

// The answer (1 to 4) a player gives with this button, 0 for none. Inputs that are not a
// button number never match.
int answerForButton(const Player& player, int button);

// The answer a player gives with the buttons held down: that of the lowest one assigned to them.
// Buttons they never assigned take no part, held or not. 0 for none.
int answerForButtonsDown(const Player& player, const ButtonFlags& down);

// The answer (1 to 4) a player gives with this typed character, 0 for none. Case-sensitive.
int answerForCharacter(const Player& player, const QString& character);
