/*
 * Chains the setup windows: the main window's settings request opens the settings step, and that
 * step's player-setup request opens the player setup step. The player setup step's callback shows
 * the loading window, whose start request launches the game, and the end of the game opens the
 * results window.
 */
#include "Wizard.h"

#include "Form1.h"
#include "Form2.h"
#include "Form3.h"
#include "Form4.h"
#include "Form7.h"
#include "QuestionCycle.h"

#include <QGroupBox>

Wizard::Wizard(Form1& form, QuestionCycle& cycle, Joysticks& joysticks, QObject* parent)
    : QObject(parent), m_form(form), m_cycle(cycle), m_joysticks(joysticks) {
    connect(&form, &Form1::settingsRequested, this, &Wizard::start);
    connect(&cycle, &QuestionCycle::gameEnded, this, &Wizard::showResults);
}

void Wizard::start() {
    // A new window is made on each request and parented to the main form, so it is destroyed with
    // the form if not earlier.
    auto* settings = new Form2(&m_form);
    connect(settings, &Form2::playerSetupRequested, this, &Wizard::showPlayerSetup);
    settings->show();
    settings->raise();
    settings->activateWindow();
}

void Wizard::showPlayerSetup() {
    auto* setup = new Form3(m_joysticks, &m_form);
    setup->showLoadingWindow = [this] { showLoadingWindow(); };
    setup->show();
    setup->raise();
    setup->activateWindow();
    // The player-count box is enabled as soon as the step shows, so the count is chosen before any
    // player's details.
    setup->Frame2->setEnabled(true);
}

void Wizard::showLoadingWindow() {
    // The loading window lives on the stack: exec blocks until it closes, and the connection ends
    // with it.
    Form4 loading(&m_form);
    connect(&loading, &Form4::startRequested, &m_cycle, &QuestionCycle::launchGame);
    loading.exec();
}

void Wizard::showResults() {
    auto* results = new Form7(m_form);
    results->show();
    results->raise();
    results->activateWindow();
}
