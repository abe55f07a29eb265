// Form1: the main window, idle look and game panel.
#pragma once

#include "GameModel.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

class BorderShape;
class Form5;
class KeyCatcher;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class QTimer;
class ScaledLayout;

// The main window: the idle look (logo and credit line) and the game panel with the menus. It
// shows the game model and turns clicks and keys into calls of it.
class Form1 final : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(GameModel& model, QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up: everything up to and including the release message. The caller shows the
    // window afterwards.
    void Form_Load();

    static QString releaseMessage();

    void mnuPause_Click();
    void mnuInfo_Click();
    void mnuExit_Click();
    void mnuWizard_Click();
    // Options, Full screen (F11): the game fills the screen, scaled as one picture.
    void mnuFullScreen_Click();
    void setFullScreenMode(bool on);
    bool isFullScreenMode() const { return m_fullScreen; }
    // Lays the designed picture out at the largest scale that fits into area, centred (full
    // screen), or at its design size (windowed).
    void fitTo(QSize area);
    double scale() const;

    void showIdleLook();
    void showGameLook();
    bool isIdleLook() const;
    void focusKeyCatcher();

    // The volume slider's focus timer: gives the keyboard back to the key catcher.
    void tmrslider_Timer();

    QWidget* stage = nullptr;
    QWidget* client = nullptr;
    QLabel* Image5 = nullptr;
    QLabel* Label2 = nullptr;
    KeyCatcher* Text1 = nullptr;
    QLineEdit* txtArtist1 = nullptr;
    QLineEdit* txtTrack1 = nullptr;
    QLineEdit* txtAlbum1 = nullptr;
    QLineEdit* txtGenre1 = nullptr;
    QLineEdit* txtYear1 = nullptr;
    QLineEdit* txtComments1 = nullptr;

    QFrame* Frame1 = nullptr;
    QLineEdit* txthoofd = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtklok = nullptr;
    std::array<QLabel*, 4> answerNumbers{}; // Label3, Label4, Label5, Label6
    std::array<QLineEdit*, 4> keuze{};      // keuze1 .. keuze4
    QSlider* slider1 = nullptr;
    QWidget* playerArea = nullptr;
    QFrame* Line1 = nullptr;
    std::array<QLineEdit*, 5> naam{};
    std::array<BorderShape*, 5> border{};
    std::array<QLabel*, 5> Imaget{};
    std::array<QLineEdit*, 5> bonus{};
    std::array<QLineEdit*, 5> score{};
    QLabel* imgman = nullptr;
    QLabel* imgvrouw = nullptr;
    QLabel* Image1 = nullptr;

    QTimer* tmrslider = nullptr;
    int16_t sliderteller = 0;

    QMenu* mnuFile = nullptr;
    QAction* mnuPause = nullptr;
    QAction* mnuInfo = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuIntelligence = nullptr;
    QAction* mnuRandom = nullptr;
    QAction* mnuyear = nullptr;
    QAction* mnuGenre = nullptr;
    QAction* mnuyeargenre = nullptr;
    QMenu* mnuTimer = nullptr;
    std::array<QAction*, 4> timerItems{}; // mnu10sec, mnu20sec, mnu30sec, mnu60sec
    QAction* mnuNoSongTwice = nullptr;
    QAction* mnuStartSomewhere = nullptr;
    QAction* mnuFullScreen = nullptr;
    QAction* mnuWizard = nullptr;

signals:
    // Wizard chosen: in the idle look, or a running game was abandoned after Yes.
    void settingsRequested();
    // A character typed while the key catcher did not hold the focus.
    void characterTyped(const QString& character);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseAnswers(AnswerChoice choice);
    void showIntelligence();
    std::array<std::pair<QAction*, AnswerChoice>, 4> intelligenceItems() const;
    void applyOptions();
    static QString choiceName(AnswerChoice choice);
    void showGameStart();
    void showQuestion();
    void showClock(int seconds, bool warning);
    void showAnswerTaken(int player, int answer);
    void showAnswers(const QList<int>& answers);
    void showReveal(const GameModel::Reveal& reveal);
    void clearReveal();
    void showPause();
    void showTag(const Id3v1Tag& tag);
    void showQuestionFailure(const QString& message);
    void connectModel();
    void buildIdleLook();
    void buildGamePanel();
    void buildPlayerColumns();
    void buildTimers();
    void buildMenus();
    void returnFocusOnClick(QWidget* widget);
    void showWindowed();
    void renderPictures();

    GameModel& m_model;
    QPointer<Form5> m_info;
    std::unique_ptr<ScaledLayout> m_layout;
    bool m_fullScreen = false;
};
