#pragma once

#include <QObject>

class AnswerDevice;
class GameModel;

// Takes the answers the devices report: nothing while the game is paused, one answer per player
// and question; while High stakes are taken, the buttons stake instead.
class AnswerRouter final : public QObject {
    Q_OBJECT
public:
    explicit AnswerRouter(GameModel& model, QObject* parent = nullptr);

    void addDevice(AnswerDevice& device);
    // Player's answer n (1 to 4) from one of their devices.
    void take(int player, int answer);

private:
    GameModel& m_model;
};
