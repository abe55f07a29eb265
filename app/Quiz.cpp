#include "app/Quiz.h"

#include "core/EvenLoudness.h"
#include "core/SongPlayer.h"
#include "platform/Joysticks.h"
#include "ui/common/WindowPlacement.h"
#include "ui/results/ResultsWindow.h"

#include <QFile>

#include <cmath>

Quiz::Quiz(SongPlayer& player, JoystickReader& joysticks)
    : model(state, player), router(model), keySets(model), joystickPads(model, joysticks),
      phonePads(model, phones), mainWindow(model), wizard(mainWindow, model, joysticks) {
    router.addDevice(keySets);
    router.addDevice(joystickPads);
    router.addDevice(phonePads);
    wizard.setPhoneServer(&phones);
    connect(&mainWindow, &MainWindow::characterTyped, &keySets, &KeySets::keyPressed);
    connect(&mainWindow, &MainWindow::settingsRequested, &wizard, &Wizard::start);
    connect(&model, &GameModel::gameEnded, this, &Quiz::showResults);
    connect(&model, &GameModel::gameStarted, this, &Quiz::measureLoudness);
    connect(&model, &GameModel::evenLoudnessChanged, this, &Quiz::measureLoudness);
    connect(&loudness, &LoudnessAnalyser::measured, this, &Quiz::loudnessMeasured);
}

void Quiz::measureLoudness() {
    m_measuring.clear();
    if (!model.evenLoudness()) {
        loudness.stop();
        return;
    }
    QStringList paths;
    for (int song = 0; song < state.songPaths.size(); ++song) {
        if (std::isnan(model.songGain(song))) {
            paths.append(state.songPaths.at(song));
            m_measuring.insert(state.songPaths.at(song), song);
        }
    }
    loudness.measure(paths);
}

void Quiz::loudnessMeasured(const QString& path, float integrated, float peak) {
    wizard.songFiles().storeLoudness(QFile::encodeName(path), integrated, peak);
    const int song = m_measuring.value(path, -1);
    if (song >= 0 && song < state.songPaths.size() && state.songPaths.at(song) == path)
        model.setSongGain(song, loudness::gainFor(integrated, peak));
}

void Quiz::showResults(const GameResults& results) {
    m_results = new ResultsWindow(results, &mainWindow);
    connect(m_results, &ResultsWindow::closeClicked, this, [this] {
        // A game started while these results stayed open keeps its look.
        if (!model.running())
            mainWindow.showIdleLook();
    });
    if (mainWindow.isFullScreenMode()) {
        // Everyone reads the final scores from the sofa too.
        m_results->setScale(mainWindow.scale());
        centreOnScreenOf(m_results, mainWindow);
    }
    m_results->show();
    m_results->raise();
    m_results->activateWindow();
}
