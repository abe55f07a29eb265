#include "ui/main/MainMenus.h"

#include "core/Teams.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

MainMenus::MainMenus(QMainWindow& window) : QObject(&window), m_window(window) {
    QMenuBar* bar = window.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    m_pause = file->addAction(QStringLiteral("Pause"));
    m_pause->setCheckable(true);
    QAction* info = file->addAction(QStringLiteral("&Info"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    QAction* hallOfFame = file->addAction(QStringLiteral("&Hall of fame"));
    connect(hallOfFame, &QAction::triggered, this, &MainMenus::hallOfFameChosen);

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    QMenu* intelligence = options->addMenu(QStringLiteral("&QUIZ Intelligence"));
    const QString captions[] = {QStringLiteral("Random"), QStringLiteral("Look for same year"),
                                QStringLiteral("Look for same genre"),
                                QStringLiteral("Look for same year and genre")};
    // One choice: exactly one item is ticked, and choosing the ticked one keeps it.
    auto* group = new QActionGroup(this);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (size_t i = 0; i < choices.size(); ++i) {
        QAction* item = intelligence->addAction(captions[i]);
        item->setCheckable(true);
        group->addAction(item);
        const AnswerChoice choice = choices[i];
        connect(item, &QAction::triggered, this, [this, choice] {
            QSettings().setValue(QStringLiteral("answerChoice"), choiceName(choice));
            emit answerChoiceChosen(choice);
        });
        // Until a playlist can serve them.
        item->setEnabled(choice == AnswerChoice::Random);
        m_intelligence[i] = item;
    }
    m_intelligence[0]->setChecked(true);

    // Shown as the design has it, never enabled: the time to answer is chosen in the wizard.
    QMenu* timer = options->addMenu(QStringLiteral("Timer"));
    const QString seconds[] = {QStringLiteral("10 seconds"), QStringLiteral("20 seconds"),
                               QStringLiteral("30 seconds"), QStringLiteral("60 seconds")};
    for (const QString& caption : seconds) {
        QAction* item = timer->addAction(caption);
        item->setCheckable(true);
        item->setChecked(caption == seconds[1]);
    }
    timer->setEnabled(false);
    timer->menuAction()->setEnabled(false);

    m_noSongTwice = options->addAction(QStringLiteral("No song twice in a game"));
    m_startSomewhere = options->addAction(QStringLiteral("Start somewhere in the song"));

    m_fullScreen = options->addAction(QStringLiteral("Full screen"));
    m_fullScreen->setCheckable(true);
    m_fullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    // F11 must work while the key catcher has the keyboard, and in full screen, where the menu
    // bar may be out of reach.
    m_fullScreen->setShortcutContext(Qt::WindowShortcut);
    window.addAction(m_fullScreen);
    // QAction flips its own tick; the window's mode decides it.
    connect(m_fullScreen, &QAction::triggered, this, &MainMenus::fullScreenChosen);
    // Escape leaves full screen too, as in any player; in a window it does nothing.
    m_leaveFullScreen = fullScreenKey(QStringLiteral("Leave full screen"), Qt::Key_Escape);
    connect(m_leaveFullScreen, &QAction::triggered, this, &MainMenus::fullScreenChosen);

    m_evenLoudness = options->addAction(QStringLiteral("Even loudness"));
    const std::pair<QAction*, const char*> remembered[] = {{m_noSongTwice, "noSongTwice"},
                                                           {m_startSomewhere, "startSomewhere"},
                                                           {m_evenLoudness, "evenLoudness"}};
    for (const auto& [item, key] : remembered) {
        item->setCheckable(true);
        item->setChecked(QSettings().value(QLatin1String(key), false).toBool());
        connect(item, &QAction::toggled, this, [this, key = key](bool on) {
            QSettings().setValue(QLatin1String(key), on);
            emit songOptionsChanged();
        });
    }

    // Read by the next setup; a game that runs keeps the teams it began with.
    QAction* inTeams = options->addAction(QStringLiteral("Teams"));
    inTeams->setCheckable(true);
    inTeams->setChecked(teams::chosen());
    connect(inTeams, &QAction::toggled, this, [](bool on) { teams::choose(on); });

    QAction* wizard = bar->addAction(QStringLiteral("Wizard"));

    // Full screen shows the game alone: the same menus open from F10, as one pop-up.
    m_fullScreenMenus = new QMenu(&window);
    m_fullScreenMenus->setObjectName(QStringLiteral("fullScreenMenus"));
    m_fullScreenMenus->addActions(bar->actions());
    m_menuKey = fullScreenKey(QStringLiteral("Menus"), Qt::Key_F10);
    connect(m_menuKey, &QAction::triggered, this,
            [this] { m_fullScreenMenus->popup(m_window.mapToGlobal(QPoint(0, 0))); });

    // QAction flips its own tick before this runs; the model decides the tick.
    connect(m_pause, &QAction::triggered, this, &MainMenus::pauseChosen);
    connect(info, &QAction::triggered, this, &MainMenus::infoChosen);
    connect(exit, &QAction::triggered, this, &MainMenus::exitChosen);
    // Queued: the question it may ask runs after the menu has let go, so that a screen reader's
    // click on the item is answered at once instead of after the question.
    connect(wizard, &QAction::triggered, this, &MainMenus::wizardChosen, Qt::QueuedConnection);
}

void MainMenus::showPause(bool enabled, bool paused) {
    m_pause->setEnabled(enabled);
    m_pause->setChecked(paused);
}

void MainMenus::showIntelligence(const std::array<bool, 4>& servable, AnswerChoice chosen) {
    for (size_t i = 0; i < choices.size(); ++i) {
        m_intelligence[i]->setEnabled(servable[i]);
        m_intelligence[i]->setChecked(choices[i] == chosen);
    }
}

QAction* MainMenus::fullScreenKey(const QString& text, Qt::Key key) {
    // A key of the window's own, wherever its focus is; on only in full screen.
    auto* action = new QAction(text, &m_window);
    action->setShortcut(QKeySequence(key));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setEnabled(false);
    m_window.addAction(action);
    return action;
}

void MainMenus::setFullScreenTicked(bool on) {
    m_fullScreen->setChecked(on);
    m_leaveFullScreen->setEnabled(on);
    m_menuKey->setEnabled(on);
    m_window.menuBar()->setVisible(!on);
}

bool MainMenus::noSongTwice() const {
    return m_noSongTwice->isChecked();
}

bool MainMenus::evenLoudness() const {
    return m_evenLoudness->isChecked();
}

bool MainMenus::startSomewhere() const {
    return m_startSomewhere->isChecked();
}

QString MainMenus::rememberedChoice() {
    return QSettings().value(QStringLiteral("answerChoice")).toString();
}

QString MainMenus::choiceName(AnswerChoice choice) {
    switch (choice) {
    case AnswerChoice::SameYear:
        return QStringLiteral("sameYear");
    case AnswerChoice::SameGenre:
        return QStringLiteral("sameGenre");
    case AnswerChoice::SameYearAndGenre:
        return QStringLiteral("sameYearAndGenre");
    case AnswerChoice::Random:
        break;
    }
    return QStringLiteral("random");
}
