#pragma once

#include "Form2.h"
#include "Form3.h"
#include "Form4.h"
#include "Form6.h"
#include "QuizSettings.h"

#include <QObject>
#include <QPointer>

class GameModel;
class Joysticks;
class PhoneServer;
class QWidget;

// The setup of a quiz, from the Wizard menu to Start!: the settings step, the player setup, each
// player's Controls window and the loading window. It carries the quiz settings from step to step
// and starts the game through the model. One setup at a time.
class Wizard final : public QObject {
    Q_OBJECT
public:
    Wizard(QWidget& mainWindow, GameModel& model, Joysticks& joysticks, QObject* parent = nullptr);

    // Phones answer through this server; each setup gives its phone players fresh links.
    void setPhoneServer(PhoneServer* server) { m_phones = server; }

    // Opens the settings step; while a setup is under way, brings its open step to the front.
    void start();
    bool isOpen() const;

    const QuizSettings& settings() const { return m_settings; }
    const SetupCounters& counters() const { return m_counters; }
    Form2* settingsStep() const { return m_form2; }
    Form3* playerSetupStep() const { return m_form3; }
    Form6* controlsWindow() const { return m_form6; }
    Form4* loadingWindow() const { return m_form4; }

private:
    void showPlayerSetup();
    void openControls(bool last);
    void assignmentDone();
    void showLoadingWindow();
    void startGame();
    QWidget* frontStep() const;
    void stepClosed();

    QWidget& m_mainWindow;
    GameModel& m_model;
    Joysticks& m_joysticks;
    QuizSettings m_settings;
    SetupCounters m_counters;
    QPointer<Form2> m_form2;
    QPointer<Form3> m_form3;
    QPointer<Form6> m_form6;
    QPointer<Form4> m_form4;
    PhoneServer* m_phones = nullptr;
    bool m_starting = false;
};
