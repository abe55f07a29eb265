/*
 * Gives bounds-checked access to a player's four answer inputs and to the twelve players, both
 * numbered from 1.
 */
#include "core/Player.h"

#include <stdexcept>

QString& Player::button(int answer) {
    if (answer < 1 || answer > 4)
        throw std::out_of_range("answer number outside 1..4");
    return buttons[static_cast<size_t>(answer - 1)];
}

const QString& Player::button(int answer) const {
    // The const overloads reuse the checked ones; nothing is changed through the cast.
    return const_cast<Player*>(this)->button(answer);
}

Player& PlayerArray::operator()(int player) {
    if (player < 1 || player > count)
        throw std::out_of_range("player number outside 1..12");
    return m_players[static_cast<size_t>(player - 1)];
}

const Player& PlayerArray::operator()(int player) const {
    return const_cast<PlayerArray&>(*this)(player);
}
