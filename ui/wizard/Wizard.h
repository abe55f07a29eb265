#pragma once

#include "core/QuizSetup.h"

#include <QObject>
#include <QPointer>

#include <memory>

class ControlsWindow;
class GameModel;
class JoystickReader;
class LoadingWindow;
class LobbyPanel;
class PhoneLobby;
class PhoneServer;
class PlayerSetupStep;
class SettingsStep;
struct SongList;
class QWidget;

// The setup of a quiz, from the Wizard menu to Start!: the settings step, the player setup, each
// player's Controls window, the lobby where phones join by themselves and the loading window, all
// views of one quiz setup. The wizard shows
// and closes them as the setup moves on or back, always showing the next window before the last
// one goes, and starts the game through the model. One setup at a time.
class SongFileCache;

class Wizard final : public QObject {
    Q_OBJECT
public:
    Wizard(QWidget& mainWindow, GameModel& model, JoystickReader& joysticks,
           QObject* parent = nullptr);
    ~Wizard() override;

    // Phones answer through this server; each setup gives its phone players fresh links.
    void setPhoneServer(PhoneServer* server) { m_phones = server; }

    // Opens the settings step; while a setup is under way, brings its open step to the front.
    void start();
    bool isOpen() const;

    const QuizSetup& setup() const { return m_setup; }
    // What is read of the songs' files is kept there; it must outlive the wizard.
    void setSongFileCache(SongFileCache* cache) { m_songFiles = cache; }
    // The step on screen, or the one waiting behind it; null when no setup is open.
    QWidget* frontStep() const;

signals:
    // The loading window has read the songs the game is about to play.
    void songsLoaded(const SongList& songs);

private:
    // A step that goes may end the setup.
    void watchStep(QWidget* step);
    void showStep();
    void showSettingsStep();
    void showPlayerSetup();
    void openControls();
    void showNextPlayer();
    void closeControls();
    void showLoadingWindow();
    // The lobby covers the main window's stage while phones join by themselves.
    void showLobby();
    void hideLobby();
    static void closeStep(QWidget* step);
    void closeEverything();
    void startGame(const SongList& songs);
    void stepClosed();

    QWidget& m_mainWindow;
    GameModel& m_model;
    JoystickReader& m_joysticks;
    QuizSetup m_setup;
    SongFileCache* m_songFiles = nullptr;
    QPointer<SettingsStep> m_settingsStep;
    QPointer<PlayerSetupStep> m_playerSetupStep;
    QPointer<ControlsWindow> m_controlsWindow;
    QPointer<LoadingWindow> m_loadingWindow;
    QPointer<LobbyPanel> m_lobbyPanel;
    std::unique_ptr<PhoneLobby> m_lobby;
    PhoneServer* m_phones = nullptr;
    bool m_starting = false;
};
