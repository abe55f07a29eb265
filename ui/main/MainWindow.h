#pragma once

#include "core/GameModel.h"
#include "core/GameResults.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class IdleLook;
class InfoWindow;
class KeyCatcher;
class MainMenus;
class PlayerStrip;
class PodiumPanel;
class QFrame;
class QLabel;
class QTimer;
class QuestionPanel;
class TitleCardPanel;
class ScaledLayout;

// The main window: the idle look between games, and during a game the question panel and the
// players' strip, with the menus. It shows the game model and turns clicks and keys into calls of
// it.
#include "ui/main/RejoinPanel.h"

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(GameModel& model, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: everything up to and including the release message. The caller shows the
    // window afterwards.
    void startUp();
    static QString releaseMessage();

    // What the menus do.
    void togglePause();
    void showInfo();
    // Ends the run at once.
    void exitNow();
    void openWizard();
    // Options, Full screen (F11): the game fills the screen, scaled as one picture.
    void toggleFullScreen();

    void setFullScreenMode(bool on);
    bool isFullScreenMode() const { return m_fullScreen; }
    // Lays the designed picture out at the largest scale that fits into area, centred (full
    // screen), or at its design size (windowed).
    void fitTo(QSize area);
    double scale() const;

    void showIdleLook();
    void showGameLook();
    bool isIdleLook() const;
    // The game's keys go to the key catcher.
    void focusKeyCatcher();
    // Beside the answers, where the design had its media player: the links of phone players whose
    // page is not connected (none: nothing shows).
    void showRejoinLinks(const QList<RejoinPanel::Link>& links);
    // A line for the quiz master beside the game, shown for a while; empty when none shows.
    void showNotice(const QString& text);
    // The final standings of the game that ended, over the question, until a game starts or the
    // idle look returns.
    void showFinalStandings(const GameResults& results);
    bool finalStandingsShown() const;
    QString notice() const;
    static constexpr int noticeMs = 10000;
    const QList<RejoinPanel::Link>& rejoinLinks() const;

signals:
    // Wizard chosen: in the idle look, or a running game was abandoned after Yes.
    void settingsRequested();
    // A character typed, wherever the focus was in this window.
    void characterTyped(const QString& character);
    // File, Hall of fame.
    void hallOfFameRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGamePanel();
    void connectMenus();
    void connectModel();
    void applySongOptions();
    void showIntelligence();
    void showGameStart();
    void showQuestion();
    void showReveal(const GameModel::Reveal& reveal);
    void clearReveal();
    void showPause();
    void showTitleCard(int round);
    void showStakesOpened();
    void showWindowed();
    void renderPictures();
    void volumeFocusTick();

    GameModel& m_model;
    QWidget* m_stage = nullptr;
    QWidget* m_client = nullptr;
    QFrame* m_gamePanel = nullptr;
    QLabel* m_smallLogo = nullptr;
    RejoinPanel* m_rejoin = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_pausedSign = nullptr;
    PodiumPanel* m_podium = nullptr;
    TitleCardPanel* m_titleCard = nullptr;
    QTimer* m_noticeTimer = nullptr;
    KeyCatcher* m_keyCatcher = nullptr;
    IdleLook* m_idleLook = nullptr;
    QuestionPanel* m_question = nullptr;
    PlayerStrip* m_players = nullptr;
    MainMenus* m_menus = nullptr;
    QPointer<InfoWindow> m_info;
    std::unique_ptr<ScaledLayout> m_layout;
    bool m_fullScreen = false;
    // After the volume slider moves, the keyboard goes back to the game two ticks later.
    QTimer* m_volumeFocusTimer = nullptr;
    int m_volumeFocusTicks = 0;
};
