#include "app/Quiz.h"

#include "core/SongPlayer.h"
#include "platform/Joysticks.h"
#include "ui/common/WindowPlacement.h"
#include "ui/results/ResultsWindow.h"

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
