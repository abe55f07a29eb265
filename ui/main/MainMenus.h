#pragma once

#include "core/AnswerChoice.h"

#include <QObject>

#include <array>
#include <utility>

class QAction;
class QMainWindow;
class QMenu;

// The main window's menus: File (Pause, Info, Exit, Hall of fame), Options (QUIZ Intelligence,
// Timer, the song options, Full screen, Even loudness, Teams) and Wizard. The options the quiz
// master sets are remembered.
class MainMenus final : public QObject {
    Q_OBJECT
public:
    explicit MainMenus(QMainWindow& window);

    void showPause(bool enabled, bool paused);
    // Offers the choices the loaded songs can serve; chosen is ticked.
    void showIntelligence(const std::array<bool, 4>& servable, AnswerChoice chosen);
    // In full screen the menu bar goes; F10 opens every menu in one pop-up instead.
    void setFullScreenTicked(bool on);
    QMenu* fullScreenMenus() const { return m_fullScreenMenus; }
    bool noSongTwice() const;
    bool startSomewhere() const;
    bool evenLoudness() const;

    // The remembered choice of wrong answers ("random" when none).
    static QString rememberedChoice();
    static QString choiceName(AnswerChoice choice);
    static constexpr std::array<AnswerChoice, 4> choices{
        AnswerChoice::Random, AnswerChoice::SameYear, AnswerChoice::SameGenre,
        AnswerChoice::SameYearAndGenre};

signals:
    void pauseChosen();
    void infoChosen();
    void exitChosen();
    void hallOfFameChosen();
    void wizardChosen();
    void fullScreenChosen();
    void answerChoiceChosen(AnswerChoice choice);
    // No song twice, Start somewhere or Even loudness was switched.
    void songOptionsChanged();

private:
    QAction* fullScreenKey(const QString& text, Qt::Key key);

    QMainWindow& m_window;
    QMenu* m_fullScreenMenus = nullptr;
    QAction* m_menuKey = nullptr;
    QAction* m_pause = nullptr;
    std::array<QAction*, 4> m_intelligence{}; // in the order of choices
    QAction* m_noSongTwice = nullptr;
    QAction* m_startSomewhere = nullptr;
    QAction* m_fullScreen = nullptr;
    QAction* m_leaveFullScreen = nullptr;
    QAction* m_evenLoudness = nullptr;
};
