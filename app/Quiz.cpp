#include "Quiz.h"

#include "Form7.h"
#include "Joysticks.h"
#include "SongPlayer.h"
#include "WindowPlacement.h"

Quiz::Quiz(SongPlayer& player, Joysticks& joysticks)
    : model(state, player), router(model), keySets(state), joystickPads(model, joysticks),
      phonePads(model, phones), form(model), wizard(form, model, joysticks) {
    router.addDevice(keySets);
    router.addDevice(joystickPads);
    router.addDevice(phonePads);
    wizard.setPhoneServer(&phones);
    connect(&form, &Form1::characterTyped, &keySets, &KeySets::keyPressed);
    connect(&form, &Form1::settingsRequested, &wizard, &Wizard::start);
    connect(&model, &GameModel::gameEnded, this, &Quiz::showResults);
}

void Quiz::showResults(const GameResults& results) {
    m_results = new Form7(results, &form);
    connect(m_results, &Form7::closeClicked, this, [this] {
        // A game started while these results stayed open keeps its look.
        if (!model.running())
            form.showIdleLook();
    });
    if (form.isFullScreenMode()) {
        // Everyone reads the final scores from the sofa too.
        m_results->setScale(form.scale());
        centreOnScreenOf(m_results, form);
    }
    m_results->show();
    m_results->raise();
    m_results->activateWindow();
}
