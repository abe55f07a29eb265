#pragma once

#include <QObject>
#include <QString>

class Form1;
class Joysticks;
class QuestionCycle;

// Turns typed characters and joystick buttons on the main window into players' answers.
class AnswerRouter final : public QObject {
    Q_OBJECT
public:
    AnswerRouter(Form1& form, QuestionCycle& cycle, Joysticks& joysticks,
                 QObject* parent = nullptr);

    // Key routing for one typed character: key set 1 first, then key set 2.
    void keyPressed(const QString& character);
    // One tick of joystick j's polling timer (Timer1 to Timer3).
    void joystickTick(int joystick);

private:
    bool paused() const;
    void answer(int answerNumber, int player);

    Form1& m_form;
    QuestionCycle& m_cycle;
    Joysticks& m_joysticks;
};
