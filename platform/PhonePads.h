#pragma once

#include "core/AnswerDevice.h"
#include "core/GameModel.h"
#include "core/PhoneProtocol.h"

#include <array>

class PhoneServer;

// The phones of a game as answer devices: presses from a player's phone answer for that player,
// and each phone's page follows the game (question open, answered, the reveal, the final score).
// When the game ends, the server stops.
class PhonePads final : public AnswerDevice {
    Q_OBJECT
public:
    PhonePads(GameModel& model, PhoneServer& server, QObject* parent = nullptr);

    const phone::PadView& view(int player) const;

private:
    void pressed(int player, int answer);
    void gameStarted();
    void questionOpened(int number);
    void answerTaken(int player, int answer);
    void revealed(const GameModel::Reveal& reveal);
    void gameEnded();
    void pauseChanged();
    void clockChanged(int seconds);
    void roundAnnounced(int round);
    void stakesOpened();
    void stakeTaken(int player);
    void stakesShown(const QList<int>& stakes);
    void publish(int player);
    bool isPhonePlayer(int player) const;

    GameModel& m_model;
    PhoneServer& m_server;
    std::array<phone::PadView, PlayerArray::count> m_views{};
    bool m_playing = false;
};
