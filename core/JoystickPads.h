#pragma once

#include "AnswerDevice.h"

class GameModel;
class JoystickReader;

// The three joysticks as answer devices. Joystick j answers only while the game's Timer j runs,
// with the lowest button down. Only joysticks that somebody owns are watched, and only then.
class JoystickPads final : public AnswerDevice {
    Q_OBJECT
public:
    JoystickPads(GameModel& model, JoystickReader& joysticks, QObject* parent = nullptr);
    ~JoystickPads() override;

    // Joystick j's buttons may have changed.
    void buttonsChanged(int joystick);

private:
    void updateWatching(int joystick);
    void readHeldButtons();

    GameModel& m_model;
    JoystickReader& m_joysticks;
    int m_listener = 0;
};
