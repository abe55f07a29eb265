#include "app/Quiz.h"

#include "core/EvenLoudness.h"
#include "core/SongDraw.h"
#include "core/SongList.h"
#include "core/SongPlayer.h"
#include "platform/Joysticks.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/WindowPlacement.h"
#include "ui/results/HallOfFameWindow.h"
#include "ui/results/ResultsWindow.h"

#include <QFile>

#include <QTimer>

#include <algorithm>
#include <cmath>

Quiz::Quiz(SongPlayer& player, JoystickReader& joysticks)
    : model(state, player), router(model), keySets(model), joystickPads(model, joysticks),
      phonePads(model, phones), mainWindow(model), wizard(mainWindow, model, joysticks),
      loudness(model, songFiles) {
    router.addDevice(keySets);
    router.addDevice(joystickPads);
    router.addDevice(phonePads);
    wizard.setPhoneServer(&phones);
    wizard.setSongFileCache(&songFiles);
    connect(&mainWindow, &MainWindow::characterTyped, &keySets, &KeySets::keyPressed);
    connect(&mainWindow, &MainWindow::settingsRequested, &wizard, &Wizard::start);
    connect(&model, &GameModel::gameEnded, this, &Quiz::gameOver);
    connect(&mainWindow, &MainWindow::hallOfFameRequested, this, &Quiz::showHallOfFame);
    // A game set up anew while old results stay open: those results are not to be played again.
    connect(&model, &GameModel::gameStarted, this, [this] {
        if (m_results)
            m_results->setPlayAgainAvailable(false);
    });
    // A phone player whose page is not connected finds the way back on the main screen.
    connect(&phones, &PhoneServer::connectionChanged, this, &Quiz::showRejoinLinks);
    connect(&phones, &PhoneServer::seatMoved, this, [this](int player) {
        if (player >= 1 && player <= state.playerCount)
            mainWindow.showNotice(
                QStringLiteral("%1 now plays on another phone").arg(state.players(player).name));
    });
    connect(&model, &GameModel::gameStarted, this, &Quiz::showRejoinLinks);
    connect(&model, &GameModel::gameEnded, this, &Quiz::showRejoinLinks);
    connect(&model, &GameModel::gameAbandoned, this, &Quiz::showRejoinLinks);
    // An abandoned game has no results to play again from: its seats go.
    connect(&model, &GameModel::gameAbandoned, this, [this] {
        if (!wizard.isOpen())
            phones.stop();
    });
    connect(&wizard, &Wizard::songsLoaded, &loudness, &LoudnessLevelling::measureLoadedSongs);
}

Quiz::~Quiz() {
    // The phones are let go while the windows that follow their channels are still there.
    phones.stop();
}

void Quiz::showRejoinLinks() {
    QList<RejoinPanel::Link> links;
    if (model.running()) {
        for (int p = 1; p <= state.playerCount; ++p) {
            if (state.usesPhone(p) && phones.isSeated(p) && !phones.isConnected(p))
                links.append({state.players(p).name, phones.link(p)});
        }
    }
    mainWindow.showRejoinLinks(links);
}

bool Quiz::canPlayAgain() const {
    return !model.running() && !wizard.isOpen() && state.playerCount > 0 &&
           canDraw(static_cast<int>(state.songPaths.size()) - 1,
                   static_cast<int>(state.songPaths.size()));
}

void Quiz::playAgain() {
    if (!canPlayAgain()) {
        if (m_results)
            m_results->setPlayAgainAvailable(false);
        return;
    }
    // The phones are still seated and the buttons still known: the game starts at once.
    model.launchGame();
    if (m_results)
        m_results->closeResults();
    mainWindow.raise();
    mainWindow.activateWindow();
}

bool Quiz::hallOfFameOpen() {
    if (!m_hallOfFameTried) {
        m_hallOfFameTried = true;
        if (!hallOfFame.open())
            messagebox::notice(&mainWindow, QString(),
                               QStringLiteral("The games of this evening are not kept in the hall "
                                              "of fame: %1 The quiz plays on without it.")
                                   .arg(hallOfFame.whyUnavailable()));
    }
    return hallOfFame.isAvailable();
}

int Quiz::keepInHallOfFame(const GameResults& results) {
    m_whyNotKept.clear();
    if (!hallOfFameOpen()) {
        m_whyNotKept = hallOfFame.whyUnavailable();
        return -1;
    }
    const int best = hallOfFame.bestScore(results.questions, results.secondsToAnswer,
                                          HallOfFame::formatOf(results.rounds));
    if (!hallOfFame.store(results))
        m_whyNotKept = hallOfFame.whyNotStored();
    return best;
}

void Quiz::showHallOfFame() {
    hallOfFameOpen();
    auto* window = new HallOfFameWindow(hallOfFame, &mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    window->activateWindow();
}

void Quiz::gameOver(const GameResults& results) {
    const int previousBest = keepInHallOfFame(results);
    mainWindow.showFinalStandings(results);
    if (standingsMilliseconds <= 0) {
        showResults(results, previousBest);
        return;
    }
    QTimer::singleShot(standingsMilliseconds, this,
                       [this, results, previousBest] { showResults(results, previousBest); });
}

void Quiz::showResults(const GameResults& results, int previousBest) {
    m_results = new ResultsWindow(results, &mainWindow);
    // A score beyond the best stored before: the record is this game's.
    if (previousBest >= 0 && !results.scores.isEmpty()) {
        const auto top = std::max_element(results.scores.begin(), results.scores.end());
        if (*top > previousBest)
            m_results->showRecord(static_cast<int>(top - results.scores.begin()) + 1);
    }
    if (!m_whyNotKept.isEmpty())
        m_results->showNotKept(m_whyNotKept);
    m_results->setPlayAgainAvailable(canPlayAgain());
    connect(m_results, &ResultsWindow::playAgainClicked, this, &Quiz::playAgain);
    connect(m_results, &ResultsWindow::closeClicked, this, [this] {
        // A game started while these results stayed open keeps its look, and its phones.
        if (model.running())
            return;
        mainWindow.showIdleLook();
        // Nothing can use the seats any more: their links go dead.
        if (!wizard.isOpen())
            phones.stop();
    });
    if (mainWindow.isFullScreenMode()) {
        // Everyone reads the final scores from the sofa too.
        m_results->setScale(mainWindow.scale());
        centreOnScreenOf(m_results, mainWindow);
    }
    m_results->show();
    // A game started meanwhile keeps the keys.
    if (model.running())
        return;
    m_results->raise();
    m_results->activateWindow();
}
