#pragma once

#include "AnswerRouter.h"
#include "Form1.h"
#include "Form7.h"
#include "GameModel.h"
#include "GameState.h"
#include "JoystickPads.h"
#include "KeySets.h"
#include "PhonePads.h"
#include "PhoneServer.h"
#include "Wizard.h"

#include <QObject>
#include <QPointer>

class Joysticks;
class SongPlayer;

// The whole quiz wired together: the game state and model, the answer routing, the main window,
// the wizard and the results of each game that ends.
class Quiz final : public QObject {
    Q_OBJECT
public:
    Quiz(SongPlayer& player, Joysticks& joysticks);

    // The results window of the last game that ended, while it is open.
    Form7* resultsWindow() const { return m_results; }

    GameState state;
    GameModel model;
    PhoneServer phones;
    AnswerRouter router;
    KeySets keySets;
    JoystickPads joystickPads;
    PhonePads phonePads;
    Form1 form;
    Wizard wizard;

private:
    void showResults(const GameResults& results);

    QPointer<Form7> m_results;
};
