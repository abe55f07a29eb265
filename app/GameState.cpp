/*
 * Turns the 1-based numbers the game uses (answer 1 to 4, player 1 to 5, joystick 1 to 3, key set
 * 1 or 2) into references to the matching fields, so callers write the field itself, and throws
 * std::out_of_range for any other number. The shared state is one function-local static built on
 * first use.
 */
#include "GameState.h"

#include <stdexcept>

QString& Player::knop(int n) {
    switch (n) {
    case 1:
        return knop1;
    case 2:
        return knop2;
    case 3:
        return knop3;
    case 4:
        return knop4;
    }
    throw std::out_of_range("answer number outside 1..4");
}

const QString& Player::knop(int n) const {
    return const_cast<Player*>(this)->knop(n);
}

Player& PlayerArray::operator()(int p) {
    if (p < 1 || p > count)
        throw std::out_of_range("player number outside 1..5");
    // Player p sits at index p - 1, so player 1 is m_players[0] and player 5 is m_players[4].
    return m_players[static_cast<size_t>(p - 1)];
}

const Player& PlayerArray::operator()(int p) const {
    return const_cast<PlayerArray&>(*this)(p);
}

int16_t& GameState::joyspeler(int joystick) {
    switch (joystick) {
    case 1:
        return joy1speler;
    case 2:
        return joy2speler;
    case 3:
        return joy3speler;
    }
    throw std::out_of_range("joystick number outside 1..3");
}

int16_t& GameState::kbspeler(int keySet) {
    if (keySet == 1)
        return kb1speler;
    if (keySet == 2)
        return kb2speler;
    throw std::out_of_range("key set outside 1..2");
}

int16_t& GameState::kbgeantwoord(int keySet) {
    if (keySet == 1)
        return kb1geantwoord;
    if (keySet == 2)
        return kb2geantwoord;
    throw std::out_of_range("key set outside 1..2");
}

namespace {
GameState& instance() {
    static GameState state;
    return state;
}
} // namespace

GameState& gameState() {
    return instance();
}

void resetGameState() {
    // Resets by assigning a default-built state over the one instance, so references already taken
    // stay valid.
    instance() = GameState{};
}
