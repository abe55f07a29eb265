#pragma once

#include <QObject>
#include <QString>

class GameModel;
class JoystickReader;

// Turns typed characters and joystick buttons into players' answers: key set 1 before key set 2,
// one answer per key set and joystick per question, nothing while the game is paused.
class AnswerRouter final : public QObject {
    Q_OBJECT
public:
    AnswerRouter(GameModel& model, JoystickReader& joysticks, QObject* parent = nullptr);

    // Key routing for one typed character.
    void keyPressed(const QString& character);
    // One tick of joystick j's polling timer (Timer1 to Timer3).
    void joystickTick(int joystick);

private:
    GameModel& m_model;
    JoystickReader& m_joysticks;
};
