#pragma once

#include "core/AnswerDevice.h"

#include <array>

class GameModel;
class JoystickReader;

// The three joysticks as answer devices. An owned joystick may answer from the moment a question
// opens until its owner's answer is taken or the game stops, with the lowest button down. Only
// then is it watched.
class JoystickPads final : public AnswerDevice {
    Q_OBJECT
public:
    JoystickPads(GameModel& model, JoystickReader& joysticks, QObject* parent = nullptr);
    ~JoystickPads() override;

    // Joystick j's buttons may have changed.
    void buttonsChanged(int joystick);
    // True while joystick j may answer.
    bool mayAnswer(int joystick) const;

private:
    void setMayAnswer(int joystick, bool may);
    void openForOwners();
    void closeAll();
    void readHeldButtons();

    GameModel& m_model;
    JoystickReader& m_joysticks;
    std::array<bool, 3> m_mayAnswer{};
    int m_listener = 0;
};
