#pragma once

#include <QObject>

class Form1;
class Joysticks;
class QuestionCycle;

// Leads from the Wizard menu through the setup steps to the game, and from its end to the results.
class Wizard final : public QObject {
    Q_OBJECT
public:
    Wizard(Form1& form, QuestionCycle& cycle, Joysticks& joysticks, QObject* parent = nullptr);

    // Opens the settings step.
    void start();
    // Shows the loading window modally; Start! launches the game.
    void showLoadingWindow();
    void showResults();

private:
    void showPlayerSetup();

    Form1& m_form;
    QuestionCycle& m_cycle;
    Joysticks& m_joysticks;
};
