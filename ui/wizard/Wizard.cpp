#include "ui/wizard/Wizard.h"

#include "core/GameModel.h"
#include "core/SongList.h"
#include "platform/PhoneServer.h"
#include "ui/common/WindowPlacement.h"
#include "ui/wizard/ControlsWindow.h"
#include "ui/wizard/LoadingWindow.h"
#include "ui/wizard/PlayerSetupStep.h"
#include "ui/wizard/SettingsStep.h"

namespace {

void bringToFront(QWidget* window, const QWidget& mainWindow) {
    // In full screen the steps keep their size, in the middle of the screen above the game.
    if (mainWindow.isFullScreen())
        centreOnScreenOf(window, mainWindow);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

Wizard::Wizard(QWidget& mainWindow, GameModel& model, JoystickReader& joysticks, QObject* parent)
    : QObject(parent), m_mainWindow(mainWindow), m_model(model), m_joysticks(joysticks) {
    connect(&m_setup, &QuizSetup::captureStarted, this, &Wizard::openControls);
    connect(&m_setup, &QuizSetup::playersComplete, this, &Wizard::showLoadingWindow);
}

QWidget* Wizard::frontStep() const {
    // The later steps lie over the earlier ones; the player setup waits hidden behind the last
    // player's Controls window.
    const std::initializer_list<QWidget*> steps{m_loadingWindow, m_controlsWindow,
                                                m_playerSetupStep, m_settingsStep};
    for (QWidget* step : steps) {
        if (step && !step->isHidden())
            return step;
    }
    for (QWidget* step : steps) {
        if (step)
            return step;
    }
    return nullptr;
}

bool Wizard::isOpen() const {
    return m_settingsStep || m_playerSetupStep || m_controlsWindow || m_loadingWindow;
}

void Wizard::start() {
    if (isOpen()) {
        if (QWidget* step = frontStep())
            bringToFront(step, m_mainWindow);
        return;
    }
    // A new setup starts from the quiz last played (or the defaults of the run).
    m_setup.begin(m_model.state());
    // Links of an earlier game must not answer in this one.
    if (m_phones)
        m_phones->stop();
    m_settingsStep = new SettingsStep(m_setup, &m_mainWindow);
    connect(m_settingsStep, &QObject::destroyed, this, &Wizard::stepClosed, Qt::QueuedConnection);
    connect(m_settingsStep, &SettingsStep::playerSetupRequested, this, &Wizard::showPlayerSetup);
    bringToFront(m_settingsStep, m_mainWindow);
}

void Wizard::showPlayerSetup() {
    m_playerSetupStep = new PlayerSetupStep(m_setup, m_joysticks, &m_mainWindow);
    connect(m_playerSetupStep, &QObject::destroyed, this, &Wizard::stepClosed,
            Qt::QueuedConnection);
    bringToFront(m_playerSetupStep, m_mainWindow);
}

void Wizard::openControls() {
    m_controlsWindow = new ControlsWindow(m_setup, m_joysticks, m_phones, &m_mainWindow);
    connect(m_controlsWindow, &QObject::destroyed, this, &Wizard::stepClosed, Qt::QueuedConnection);
    bringToFront(m_controlsWindow, m_mainWindow);
}

void Wizard::showLoadingWindow() {
    m_loadingWindow = new LoadingWindow(m_setup, &m_mainWindow);
    m_loadingWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_loadingWindow->setWindowModality(Qt::ApplicationModal);
    connect(m_loadingWindow, &QObject::destroyed, this, &Wizard::stepClosed, Qt::QueuedConnection);
    connect(m_loadingWindow, &LoadingWindow::startRequested, this, &Wizard::startGame);
    bringToFront(m_loadingWindow, m_mainWindow);
}

void Wizard::startGame(const SongList& songs) {
    const SongList chosen = songs;
    // The setup is over: no step of it may linger, even one waiting to be deleted.
    for (QWidget* step : std::initializer_list<QWidget*>{m_settingsStep, m_playerSetupStep,
                                                         m_controlsWindow, m_loadingWindow}) {
        if (step)
            step->close();
    }
    m_settingsStep = nullptr;
    m_playerSetupStep = nullptr;
    m_controlsWindow = nullptr;
    m_loadingWindow = nullptr;
    m_starting = true;
    m_model.startGame(m_setup.settings(), chosen.paths, chosen.names, chosen.tags);
    m_starting = false;
}

void Wizard::stepClosed() {
    // The last step closed without Start!: the phones set up so far have nothing to answer.
    if (!isOpen() && !m_starting && !m_model.running() && m_phones)
        m_phones->stop();
}
