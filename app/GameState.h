#pragma once

#include <QString>
#include <QStringList>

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

// The whole shared state of a run. Every window works on the one instance from gameState().
struct GameState {
    // Quiz settings
    QString m3upad;
    int16_t aantalvragen = 0;
    int16_t antwoordtijd = 0;
    int16_t aantalspelers = 0;
    int16_t maxvraagnummer = 0;

    PlayerArray spelers;

    // Device owners (0 = nobody) and the key sets' answered flags
    int16_t kb1speler = 0;
    int16_t kb2speler = 0;
    int16_t joy1speler = 0;
    int16_t joy2speler = 0;
    int16_t joy3speler = 0;
    int16_t kb1geantwoord = 0;
    int16_t kb2geantwoord = 0;

    // Setup wizard
    int16_t huidigespeler = 0;
    int16_t aantalkeyboards = 0;
    int16_t eerstekeyboardspeler = 0;

    // Song list
    QStringList liedpaden;
    QStringList liednamen;
    int16_t maxlied = 0;
    QString huidiglied;
    int16_t sliderteller = 0;

    // Running question
    int16_t vraagnummer = 0;
    int16_t aantalgeantwoord = 0;
    int16_t juistantwoord = 0;
    int16_t vertraging = 0;

    int16_t& joyspeler(int joystick);
    int16_t& kbspeler(int keySet);
    int16_t& kbgeantwoord(int keySet);
};

GameState& gameState();

// Back to the zero-filled state of process start (for tests).
void resetGameState();
