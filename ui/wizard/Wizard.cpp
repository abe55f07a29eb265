#include "ui/wizard/Wizard.h"

#include "core/EvenLoudness.h"
#include "core/GameModel.h"
#include "core/SongList.h"
#include "core/Teams.h"
#include "platform/PhoneLobby.h"
#include "platform/PhoneServer.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/WindowPlacement.h"
#include "ui/wizard/ControlsWindow.h"
#include "ui/wizard/LoadingWindow.h"
#include "ui/wizard/LobbyPanel.h"
#include "ui/wizard/PlayerSetupStep.h"
#include "ui/wizard/SettingsStep.h"

#include <QMainWindow>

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
    connect(&m_setup, &QuizSetup::stepChanged, this, &Wizard::showStep);
    connect(&m_setup, &QuizSetup::captureStarted, this, &Wizard::openControls);
    connect(&m_setup, &QuizSetup::nextPlayerReady, this, &Wizard::showNextPlayer);
    connect(&m_setup, &QuizSetup::captureCancelled, this, &Wizard::showNextPlayer);
    connect(&m_setup, &QuizSetup::cancelled, this, &Wizard::closeEverything);
}

Wizard::~Wizard() = default;

QWidget* Wizard::frontStep() const {
    // The later steps lie over the earlier ones; the player setup waits hidden behind the last
    // player's Controls window.
    const std::initializer_list<QWidget*> steps{m_loadingWindow, m_controlsWindow, m_lobbyPanel,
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
    return m_settingsStep || m_playerSetupStep || m_controlsWindow || m_loadingWindow ||
           m_lobbyPanel;
}

void Wizard::start() {
    if (isOpen()) {
        if (QWidget* step = frontStep(); step && step == m_lobbyPanel)
            showLobby();
        else if (step)
            bringToFront(step, m_mainWindow);
        return;
    }
    // A new setup starts from the quiz last played (or the defaults of the run).
    m_setup.begin(m_model.state());
    m_setup.playInTeams(teams::chosen());
    m_setup.setPhonesJoin(QuizSetup::phonesJoinChosen());
    // Links of an earlier game must not answer in this one.
    if (m_phones)
        m_phones->stop();
    showSettingsStep();
}

void Wizard::showStep() {
    switch (m_setup.step()) {
    case QuizSetup::Step::Settings:
        showSettingsStep();
        hideLobby();
        if (m_playerSetupStep)
            m_playerSetupStep->hide();
        closeStep(m_loadingWindow);
        break;
    case QuizSetup::Step::Players:
        showPlayerSetup();
        hideLobby();
        if (m_settingsStep)
            m_settingsStep->hide();
        closeStep(m_loadingWindow);
        break;
    case QuizSetup::Step::Lobby:
        showLobby();
        closeControls();
        if (m_playerSetupStep)
            m_playerSetupStep->hide();
        closeStep(m_loadingWindow);
        break;
    case QuizSetup::Step::Loading:
        showLoadingWindow();
        closeControls();
        if (m_playerSetupStep)
            m_playerSetupStep->hide();
        hideLobby();
        break;
    }
}

void Wizard::showLobby() {
    if (!m_lobbyPanel) {
        auto* window = qobject_cast<QMainWindow*>(&m_mainWindow);
        QWidget& stage =
            window && window->centralWidget() ? *window->centralWidget() : m_mainWindow;
        m_lobbyPanel = new LobbyPanel(m_setup, stage);
        m_lobbyPanel->setAttribute(Qt::WA_DeleteOnClose);
        watchStep(m_lobbyPanel);
    }
    if (!m_lobby && m_phones) {
        m_lobby = std::make_unique<PhoneLobby>(m_setup, *m_phones);
        // Kept open until the game starts: guests may join while the quiz master goes back.
        const bool reachable = !m_phones->reachesOnlyThisComputer();
        const QUrl link = reachable ? m_lobby->open() : QUrl();
        m_lobbyPanel->showLink(
            link, reachable ? QStringLiteral("The phone server could not start on this machine.")
                            : QStringLiteral("Phones can't reach this computer: it is not "
                                             "connected to a network"));
    } else if (m_lobby) {
        m_lobbyPanel->showLink(m_lobby->link());
    }
    m_lobbyPanel->show();
    m_lobbyPanel->raise();
    m_mainWindow.raise();
    m_mainWindow.activateWindow();
}

void Wizard::hideLobby() {
    if (m_lobbyPanel)
        m_lobbyPanel->hide();
}

void Wizard::watchStep(QWidget* step) {
    connect(step, &QObject::destroyed, this, &Wizard::stepClosed, Qt::QueuedConnection);
}

void Wizard::showSettingsStep() {
    // Hidden, not closed, while the players are set up: Back finds it as it was left.
    if (!m_settingsStep) {
        m_settingsStep = new SettingsStep(m_setup, &m_mainWindow);
        watchStep(m_settingsStep);
    }
    bringToFront(m_settingsStep, m_mainWindow);
}

void Wizard::showPlayerSetup() {
    if (!m_playerSetupStep) {
        m_playerSetupStep = new PlayerSetupStep(m_setup, m_joysticks, &m_mainWindow);
        watchStep(m_playerSetupStep);
    }
    bringToFront(m_playerSetupStep, m_mainWindow);
}

void Wizard::openControls() {
    m_controlsWindow = new ControlsWindow(m_setup, m_joysticks, m_phones, &m_mainWindow);
    watchStep(m_controlsWindow);
    bringToFront(m_controlsWindow, m_mainWindow);
    // The last player's setup waits out of sight, for Back.
    if (m_setup.isLastPlayer() && m_playerSetupStep)
        m_playerSetupStep->hide();
}

void Wizard::showNextPlayer() {
    // The next player, or the same one after Back: the setup shows before the Controls go.
    showPlayerSetup();
    closeControls();
}

void Wizard::closeControls() {
    closeStep(m_controlsWindow);
}

void Wizard::closeStep(QWidget* step) {
    if (!step)
        return;
    // Back can reach a window past its own message box (a screen reader can press it): the
    // window goes once its box has.
    messagebox::whenNoneOpenOver(step, [step = QPointer<QWidget>(step)] {
        if (step)
            step->close();
    });
}

void Wizard::showLoadingWindow() {
    m_loadingWindow = new LoadingWindow(m_setup, &m_mainWindow);
    m_loadingWindow->setSongFileCache(m_songFiles);
    m_loadingWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_loadingWindow->setWindowModality(Qt::ApplicationModal);
    watchStep(m_loadingWindow);
    connect(m_loadingWindow, &LoadingWindow::startRequested, this, &Wizard::startGame);
    connect(m_loadingWindow, &LoadingWindow::songsLoaded, this, &Wizard::songsLoaded);
    bringToFront(m_loadingWindow, m_mainWindow);
}

void Wizard::closeEverything() {
    for (QWidget* step : std::initializer_list<QWidget*>{
             m_settingsStep, m_playerSetupStep, m_controlsWindow, m_loadingWindow, m_lobbyPanel}) {
        closeStep(step); // each deletes itself on close
    }
    m_lobby.reset();
    m_lobbyPanel = nullptr;
    m_settingsStep = nullptr;
    m_playerSetupStep = nullptr;
    m_controlsWindow = nullptr;
    m_loadingWindow = nullptr;
    stepClosed();
}

void Wizard::startGame(const SongList& songs) {
    const SongList chosen = songs;
    // The setup is over: no step of it may linger, even one waiting to be deleted.
    for (QWidget* step : std::initializer_list<QWidget*>{
             m_settingsStep, m_playerSetupStep, m_controlsWindow, m_loadingWindow, m_lobbyPanel}) {
        closeStep(step);
    }
    // The guests' seats become their players' before the phones follow the game.
    if (m_lobby)
        m_lobby->seatPlayers();
    m_lobby.reset();
    m_lobbyPanel = nullptr;
    m_settingsStep = nullptr;
    m_playerSetupStep = nullptr;
    m_controlsWindow = nullptr;
    m_loadingWindow = nullptr;
    m_starting = true;
    std::vector<int> lengths;
    lengths.reserve(chosen.files.size());
    for (const SongFile& file : chosen.files)
        lengths.push_back(file.lengthMs);
    m_model.startGame(m_setup.settings(), chosen.paths, chosen.names, chosen.tags,
                      loudness::gainsOf(chosen.files), lengths);
    m_starting = false;
}

void Wizard::stepClosed() {
    // The last step closed without Start!: the phones set up so far have nothing to answer.
    if (!isOpen() && !m_starting && !m_model.running() && m_phones)
        m_phones->stop();
}
