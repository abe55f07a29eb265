#pragma once

#include "app/LoudnessLevelling.h"
#include "core/AnswerRouter.h"
#include "core/GameModel.h"
#include "core/GameState.h"
#include "core/JoystickPads.h"
#include "core/KeySets.h"
#include "platform/HallOfFame.h"
#include "platform/PhonePads.h"
#include "platform/PhoneServer.h"
#include "platform/SongFileCache.h"
#include "ui/main/MainWindow.h"
#include "ui/results/ResultsWindow.h"
#include "ui/wizard/Wizard.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class JoystickReader;
class SongPlayer;

// The whole quiz wired together: the game state and model, the answer routing, the main window,
// the wizard and the results of each game that ends.
class Quiz final : public QObject {
    Q_OBJECT
public:
    Quiz(SongPlayer& player, JoystickReader& joysticks);
    ~Quiz() override;

    // The results window of the last game that ended, while it is open.
    ResultsWindow* resultsWindow() const { return m_results; }

    // Play again: the game that ended once more, with its players, songs and options, when no
    // other game runs and no setup is open.
    bool canPlayAgain() const;
    void playAgain();

    // What is read of song files, kept between runs once opened (main does); outlives the wizard.
    SongFileCache songFiles;
    GameState state;
    GameModel model;
    PhoneServer phones;
    AnswerRouter router;
    KeySets keySets;
    JoystickPads joystickPads;
    PhonePads phonePads;
    MainWindow mainWindow;
    Wizard wizard;
    LoudnessLevelling loudness;
    // Every finished game; opened when first needed.
    HallOfFame hallOfFame;

    // How long the final standings stand alone on the main screen before the results open.
    int standingsMilliseconds = 6000;

    // File, Hall of fame.
    void showHallOfFame();
    // The main screen shows how phone players whose page is not connected get back in.
    void showRejoinLinks();

private:
    // The game ended: kept in the hall of fame at once, its standings shown, its results opened
    // after them.
    void gameOver(const GameResults& results);
    void showResults(const GameResults& results, int previousBest);
    // The hall of fame, opened at the first call; when it cannot be, says why once.
    bool hallOfFameOpen();
    // Keeps the game; the best score stored before it for its length and time (-1 for none).
    int keepInHallOfFame(const GameResults& results);
    bool m_hallOfFameTried = false;
    QString m_whyNotKept;

    QPointer<ResultsWindow> m_results;
};
