#include "Player.h"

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
    return m_players[static_cast<size_t>(p - 1)];
}

const Player& PlayerArray::operator()(int p) const {
    return const_cast<PlayerArray&>(*this)(p);
}
