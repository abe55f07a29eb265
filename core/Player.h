#pragma once

#include <QString>

#include <array>
#include <cstdint>

// One player's record. Field order is part of the design: name, number, gender, the answer of the
// running question, the seconds left when it was given, and the four answer inputs.
struct Player {
    QString spelernaam;
    int16_t spelernummer = 0;
    QString geslacht;
    int16_t gekozenantwoord = 0;
    int16_t resttijd = 0;
    QString knop1;
    QString knop2;
    QString knop3;
    QString knop4;

    // Answer input n (1 to 4).
    QString& knop(int n);
    const QString& knop(int n) const;
};

// The five player records, indexed 1 to 5 like the players themselves.
class PlayerArray {
public:
    Player& operator()(int p);
    const Player& operator()(int p) const;
    static constexpr int count = 5;

private:
    std::array<Player, count> m_players{};
};
