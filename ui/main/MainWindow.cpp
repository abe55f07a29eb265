/*
 * Builds the main window: a white stage holding the client, which is the designed picture. On the
 * client sit the idle look, the key catcher and a hidden game panel with the question panel,
 * player strip, rejoin codes, notice, podium, title card and paused sign. Model signals reach the
 * panels through connectModel, and menu choices become model calls through connectMenus. fitTo
 * scales and centres the client through the ScaledLayout in full screen. The key catcher is meant
 * to hold the keyboard: clicks on the game, slider releases and a short timer after each volume
 * change all hand focus back to it.
 */
#include "ui/main/MainWindow.h"

#include "core/FinalStandings.h"
#include "core/WebAddress.h"
#include "resources/Artwork.h"
#include "ui/common/CloseButton.h"
#include "ui/common/DialogLook.h"
#include "ui/common/Fonts.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/PlainText.h"
#include "ui/common/ScaledLayout.h"
#include "ui/common/Twips.h"
#include "ui/info/InfoWindow.h"
#include "ui/main/DesignWidgets.h"
#include "ui/main/IdleLook.h"
#include "ui/main/KeyCatcher.h"
#include "ui/main/MainMenus.h"
#include "ui/main/PlayerStrip.h"
#include "ui/main/PodiumPanel.h"
#include "ui/main/QuestionPanel.h"
#include "ui/main/TitleCardPanel.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QSettings>
#include <QSlider>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// The client's size at scale 1, in twips. In windowed mode the stage and window are fixed to it.
const QSize designSize = twipsSize(10350, 7545);
}

MainWindow::MainWindow(GameModel& model, QWidget* parent) : QMainWindow(parent), m_model(model) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Velkora ~The Biggest Music Quiz~ SP"));
    setWindowIcon(artwork::windowIcon());

    // The stage is what the window shows; the client, the designed picture, sits on it: filling
    // it in a window, scaled and centred on it in full screen.
    m_stage = new QWidget(this);
    m_stage->setObjectName(QStringLiteral("stage"));
    fillWhite(m_stage);
    // Watches the stage so that, in full screen, each resize fits the picture again.
    m_stage->installEventFilter(this);
    setCentralWidget(m_stage);
    m_client = new QWidget(m_stage);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->resize(designSize);

    m_idleLook = new IdleLook(m_client);
    m_keyCatcher = new KeyCatcher(m_client);
    m_keyCatcher->setObjectName(QStringLiteral("keyCatcher"));
    m_keyCatcher->setGeometry(twipsRect(3600, 7560, 1215, 375));
    // Click focus only: Tab never reaches it, so focusKeyCatcher is the usual way it gets the
    // keyboard.
    m_keyCatcher->setFocusPolicy(Qt::ClickFocus);
    connect(m_keyCatcher, &KeyCatcher::characterTyped, this, &MainWindow::characterTyped);
    // Enter goes straight to the model; nothing in this window handles it.
    connect(m_keyCatcher, &KeyCatcher::enterPressed, &m_model, &GameModel::continueShow);
    // Must come before the volume wiring and connectModel, which use the question panel and player
    // strip.
    buildGamePanel();
    m_menus = new MainMenus(*this);

    m_volumeFocusTimer = new QTimer(this);
    m_volumeFocusTimer->setObjectName(QStringLiteral("volumeFocusTimer"));
    // Each volume change restarts this 1 ms timer and sets the count to 2. Focus returns to the
    // key catcher on the second timeout after the last change, so a drag keeps the slider focused
    // while values keep coming.
    m_volumeFocusTimer->setInterval(1);
    m_volumeFocusTimer->setTimerType(Qt::PreciseTimer);
    connect(m_volumeFocusTimer, &QTimer::timeout, this, &MainWindow::volumeFocusTick);
    QSlider* volume = m_question->volumeSlider();
    connect(volume, &QSlider::valueChanged, this, [this](int value) {
        m_model.setVolume(value);
        m_volumeFocusTimer->start();
        m_volumeFocusTicks = 2;
    });
    connect(volume, &QSlider::sliderReleased, this, &MainWindow::focusKeyCatcher);

    // Must exist before showWindowed, because fitTo reads its factor.
    m_layout = std::make_unique<ScaledLayout>(m_client);
    showWindowed();
    // Called regardless, because fitTo draws pictures only when the factor differs from the
    // layout's present one.
    renderPictures();
    connectMenus();
    connectModel();
    // Pushes the ticks the menus read from QSettings into the model, so remembered options hold
    // from the start.
    applySongOptions();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildGamePanel() {
    m_gamePanel = new QFrame(m_client);
    m_gamePanel->setObjectName(QStringLiteral("gamePanel"));
    // Ends at 7095 twips, so the credit line at 7200 stays in sight below the panel in the game
    // look.
    m_gamePanel->setGeometry(twipsRect(0, 0, 10335, 7095));
    // White like the stage it lies on, which paints it: one fill, not two, on a 4K screen.
    QPalette white = m_gamePanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_gamePanel->setPalette(white);
    // Stays hidden until showGameLook.
    m_gamePanel->hide();

    m_question = new QuestionPanel(m_gamePanel, this);
    auto* divider = new QFrame(m_gamePanel);
    divider->setGeometry(twipsRect(240, 4440, 9855, 60));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    m_players = new PlayerStrip(m_gamePanel, this);

    m_smallLogo = plainLabel(m_gamePanel);
    m_smallLogo->setObjectName(QStringLiteral("smallLogo"));
    m_smallLogo->setGeometry(twipsRect(360, 5160, 1815, 855));
    m_smallLogo->setAccessibleName(QStringLiteral("Velkora logo"));

    m_rejoin = new RejoinPanel(m_gamePanel);
    m_rejoin->setGeometry(twipsRect(7440, 1320, 2775, 2775));

    // Under the rejoin codes: what the quiz master should know of the phones, for a while.
    m_notice = plainLabel(m_gamePanel);
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setAccessibleName(QStringLiteral("Notice"));
    m_notice->setGeometry(twipsRect(7440, 4095, 2775, 330));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    m_notice->setFont(sansSerif(8, true));
    m_notice->hide();
    m_podium = new PodiumPanel(m_gamePanel);
    // Later children stack above earlier ones: the podium and title card cover the question and
    // players, and the paused sign, made last, covers them all.
    m_titleCard = new TitleCardPanel(m_gamePanel);

    // Seen from the sofa: the game waits for the quiz master.
    m_pausedSign = plainLabel(QStringLiteral("Paused"), m_gamePanel);
    m_pausedSign->setObjectName(QStringLiteral("pausedSign"));
    m_pausedSign->setAccessibleName(QStringLiteral("Paused"));
    m_pausedSign->setGeometry(twipsRect(1680, 2040, 4320, 1080));
    m_pausedSign->setAlignment(Qt::AlignCenter);
    m_pausedSign->setFont(sansSerif(36, true));
    m_pausedSign->setStyleSheet(QStringLiteral("background: #202020; color: #ffffff;"));
    m_pausedSign->hide();
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    // Single shot. Each showNotice restarts it, so a notice lasts noticeMs from the latest one.
    m_noticeTimer->setInterval(noticeMs);
    connect(m_noticeTimer, &QTimer::timeout, m_notice, &QWidget::hide);
}

void MainWindow::showFinalStandings(const GameResults& results) {
    m_podium->showStandings(results);
    // The pause is not left over the standings.
    m_pausedSign->hide();
}

bool MainWindow::finalStandingsShown() const {
    return !m_podium->isHidden();
}

void MainWindow::showNotice(const QString& text) {
    m_notice->setText(text);
    m_notice->show();
    m_noticeTimer->start();
}

QString MainWindow::notice() const {
    // Once the timer has hidden the notice, this reports no text even though the label keeps it.
    return m_notice->isHidden() ? QString() : m_notice->text();
}

void MainWindow::showRejoinLinks(const QList<RejoinPanel::Link>& links) {
    m_rejoin->showLinks(links);
}

const QList<RejoinPanel::Link>& MainWindow::rejoinLinks() const {
    return m_rejoin->links();
}

void MainWindow::showWindowed() {
    m_stage->setFixedSize(designSize);
    // SetFixedSize makes the window follow the stage's fixed size, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // m_fullScreen is already false when this runs, so fitTo uses factor 1 and places the client
    // at (0, 0).
    fitTo(designSize);
}

void MainWindow::toggleFullScreen() {
    setFullScreenMode(!m_fullScreen);
    // Remembered under "fullScreen"; setFullScreenMode alone stores nothing.
    QSettings().setValue(QStringLiteral("fullScreen"), m_fullScreen);
}

void MainWindow::setFullScreenMode(bool on) {
    // Asking for the present mode changes nothing, the menus included.
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    // Ticks the item, enables Escape and F10, and hides the menu bar.
    m_menus->setFullScreenTicked(on);
    if (on) {
        // The fixed size of the window mode goes, or no window manager could fill the screen.
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        for (QWidget* widget : {static_cast<QWidget*>(this), m_stage}) {
            widget->setMinimumSize(0, 0);
            widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        // While the window is hidden, only the mode is set; the stage is fitted at its present
        // size.
        if (isVisible())
            showFullScreen();
        // The resize that follows showFullScreen reaches eventFilter and fits the picture again at
        // the screen's size.
        fitTo(m_stage->size());
    } else {
        // The fixed size is restored before leaving full screen, so the window returns at the
        // design size.
        showWindowed();
        if (isFullScreen())
            showNormal();
    }
}

void MainWindow::fitTo(QSize area) {
    // Windowed mode is always factor 1. In full screen the factor comes from ScaledLayout for this
    // area.
    const double factor = m_fullScreen ? ScaledLayout::fittingFactor(designSize, area) : 1.0;
    // A resize that keeps the scale (the menu bar settling, say) only moves the picture.
    const bool rescaled = factor != m_layout->factor();
    if (rescaled)
        m_layout->apply(factor);
    const QSize size(static_cast<int>(std::lround(designSize.width() * factor)),
                     static_cast<int>(std::lround(designSize.height() * factor)));
    // Centred with integer halves. For example, a 1000-wide area and a 900-wide picture give x =
    // 50; an odd remainder rounds down.
    m_client->setGeometry(QRect(
        QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size));
    if (rescaled)
        renderPictures();
}

double MainWindow::scale() const {
    return m_layout->factor();
}

void MainWindow::renderPictures() {
    m_idleLook->renderPictures();
    m_smallLogo->setPixmap(artwork::logo(m_smallLogo->size()));
    // The player pictures depend on the model's state as well as on their size.
    m_players->renderPictures(m_model.state());
}

void MainWindow::volumeFocusTick() {
    // Decrement first: starting from 2, the second timeout focuses and stops the timer.
    if (--m_volumeFocusTicks == 0) {
        focusKeyCatcher();
        m_volumeFocusTimer->stop();
    }
}

void MainWindow::connectMenus() {
    connect(m_menus, &MainMenus::pauseChosen, this, [this] {
        togglePause();
        // QAction has already flipped its own tick, so the tick is set again from the model's real
        // pause state.
        showPause();
    });
    connect(m_menus, &MainMenus::infoChosen, this, &MainWindow::showInfo);
    connect(m_menus, &MainMenus::exitChosen, this, &MainWindow::exitNow);
    connect(m_menus, &MainMenus::hallOfFameChosen, this, &MainWindow::hallOfFameRequested);
    connect(m_menus, &MainMenus::wizardChosen, this, &MainWindow::openWizard);
    connect(m_menus, &MainMenus::fullScreenChosen, this, &MainWindow::toggleFullScreen);
    // The model hears of the choice directly; MainMenus has already stored its name.
    connect(m_menus, &MainMenus::answerChoiceChosen, &m_model, &GameModel::setAnswerChoice);
    connect(m_menus, &MainMenus::songOptionsChanged, this, &MainWindow::applySongOptions);
}

void MainWindow::connectModel() {
    connect(&m_model, &GameModel::gameStarted, this, &MainWindow::showGameStart);
    connect(&m_model, &GameModel::songsIndexed, this, &MainWindow::showIntelligence);
    connect(&m_model, &GameModel::questionOpened, this, &MainWindow::showQuestion);
    connect(&m_model, &GameModel::clockChanged, m_question, &QuestionPanel::showClock);
    connect(&m_model, &GameModel::answerTaken, m_players, &PlayerStrip::showAnswerTaken);
    connect(&m_model, &GameModel::answersShown, m_players, &PlayerStrip::showAnswers);
    connect(&m_model, &GameModel::revealed, this, &MainWindow::showReveal);
    connect(&m_model, &GameModel::revealCleared, this, &MainWindow::clearReveal);
    connect(&m_model, &GameModel::pauseChanged, this, &MainWindow::showPause);
    connect(&m_model, &GameModel::roundAnnounced, this, &MainWindow::showTitleCard);
    connect(&m_model, &GameModel::titleCardClosed, m_titleCard, &QWidget::hide);
    connect(&m_model, &GameModel::stakesOpened, this, &MainWindow::showStakesOpened);
    connect(&m_model, &GameModel::stakeTaken, m_players, &PlayerStrip::showStakeTaken);
    connect(&m_model, &GameModel::stakesShown, this, [this](const QList<int>& stakes) {
        QList<int> points;
        for (const int quarters : stakes)
            points.append(rounds::quarters(quarters, m_model.state().secondsToAnswer));
        m_players->showStakes(points);
    });
    connect(&m_model, &GameModel::questionFailed, this,
            [this](const QString& message) { messagebox::error(this, QString(), message); });
}

void MainWindow::applySongOptions() {
    m_model.setNoSongTwice(m_menus->noSongTwice());
    m_model.setStartSomewhere(m_menus->startSomewhere());
    m_model.setEvenLoudness(m_menus->evenLoudness());
}

void MainWindow::showIntelligence() {
    // The remembered choice when the loaded songs can serve it, else Random.
    const QString remembered = MainMenus::rememberedChoice();
    // chosen stays Random unless a servable choice's name equals the remembered one. For example,
    // a remembered "sameGenre" with no genres to serve falls back to Random.
    std::array<bool, 4> servable{};
    AnswerChoice chosen = AnswerChoice::Random;
    for (size_t i = 0; i < MainMenus::choices.size(); ++i) {
        const AnswerChoice choice = MainMenus::choices[i];
        servable[i] = m_model.canServe(choice);
        if (servable[i] && MainMenus::choiceName(choice) == remembered)
            chosen = choice;
    }
    // The model is told first, so the ticked item always matches what the model uses.
    m_model.setAnswerChoice(chosen);
    m_menus->showIntelligence(servable, chosen);
}

void MainWindow::showTitleCard(int round) {
    const Round& r = m_model.show().round(round);
    TitleCardPanel::Card card;
    card.round = round;
    card.rounds = static_cast<int>(m_model.show().rounds().size());
    card.name = r.name;
    card.rule = rounds::ruleLine(r.type, m_model.state().secondsToAnswer);
    // After the first round, who leads: the teams' totals, or every player's score.
    if (round > 1) {
        const QList<teams::Standing> teamLine = m_model.teamStandings();
        if (!teamLine.isEmpty()) {
            for (const teams::Standing& team : teamLine)
                card.standings.append(QStringLiteral("%1 %2").arg(team.name).arg(team.score));
        } else {
            QList<int> scores;
            for (int p = 1; p <= m_model.state().playerCount; ++p)
                scores.append(m_model.score(p));
            for (const standings::Place& place : standings::places(scores))
                card.standings.append(QStringLiteral("%1 %2 %3")
                                          .arg(standings::ordinal(place.place))
                                          .arg(m_model.state().players(place.player).name)
                                          .arg(place.score));
        }
    }
    // A line of standings breaks between players, never inside one: "2nd" stays by its name.
    for (QString& entry : card.standings)
        entry.replace(QLatin1Char(' '), QChar::Nbsp);
    m_titleCard->showCard(card);
}

void MainWindow::showStakesOpened() {
    std::array<QString, 4> stakes;
    // q runs 1 to 4 and fills slots 0 to 3, the four answer places.
    for (int q = 1; q <= 4; ++q)
        stakes[static_cast<size_t>(q - 1)] =
            QStringLiteral("Stake %1 points")
                .arg(rounds::quarters(q, m_model.state().secondsToAnswer));
    // The previous question's points leave the players before the stake question takes the answer
    // places.
    m_players->clearReveal();
    m_question->showQuestion(QStringLiteral("High stakes: stake with your answer buttons"), stakes);
}

void MainWindow::showGameStart() {
    m_titleCard->hide();
    m_podium->hide();
    // Two rows of players take the panel's whole width, the small logo's place included.
    m_players->arrange(m_model.state(), *m_layout);
    // With more players than one row holds, the second row takes the logo's place.
    m_smallLogo->setVisible(m_model.state().playerCount <= PlayerStrip::oneRow);
    m_players->renderPictures(m_model.state());
    m_players->showPlayers(m_model.state(), m_model);
    m_players->showTeams(m_model.teamStandings());
    // Shown and activated before focusing, because focus only counts in the active window.
    show();
    showGameLook();
    activateWindow();
    focusKeyCatcher();
    // The wizard's last windows close right after this; the keys must come back here then.
    QTimer::singleShot(0, this, [this] {
        activateWindow();
        focusKeyCatcher();
    });
}

void MainWindow::showQuestion() {
    m_question->showQuestion(m_model.questionLine(), m_model.answers(), m_model.drawStartedOver());
}

void MainWindow::showReveal(const GameModel::Reveal& reveal) {
    m_question->showRightAnswer(reveal.rightSlot);
    m_players->showPoints(reveal);
    m_players->showTeams(reveal.teams);
}

void MainWindow::clearReveal() {
    m_question->clearReveal();
    m_players->clearReveal();
}

void MainWindow::showPause() {
    m_menus->showPause(m_model.pauseEnabled(), m_model.paused());
    m_pausedSign->setVisible(m_model.paused());
    // Raised every time, so it stays above any panel raised since.
    m_pausedSign->raise();
}

QString MainWindow::releaseMessage() {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Velkora releaseV1.2 (mar 2007) - please visit ") + productWebAddress +
           QStringLiteral(" to download latest version") + crlf + crlf +
           QStringLiteral("Good luck and have fun") + crlf + QStringLiteral("The Velkora-crew");
}

void MainWindow::startUp() {
    // Pause is greyed until the model's state is known; showPause below then sets it from the
    // model.
    m_menus->showPause(false, false);
    removeCloseButton(this, OtherTitleButtons::MinimizeAndMaximize);
    m_model.loadDefaults();
    showPause();
    // Modal with no parent. The idle look is shown only after the message is closed.
    messagebox::notice(nullptr, QStringLiteral("Velkora"), releaseMessage());
    showIdleLook();
}

void MainWindow::togglePause() {
    // There is no game to pause in the idle look.
    if (isIdleLook())
        return;
    m_model.togglePause();
}

void MainWindow::showInfo() {
    // One information window: choosing the item again brings it to the front.
    if (!m_info) {
        m_info = new InfoWindow(this);
        // Makes the child its own top-level window while this window stays its parent.
        m_info->setWindowFlag(Qt::Window);
    }
    m_info->show();
    m_info->raise();
    m_info->activateWindow();
}

void MainWindow::exitNow() {
    // Ends the run at once: no window's closing code may run, only the sound is stopped.
    m_model.shutdownPlayer();
    // _Exit flushes no streams and runs no destructors or atexit handlers, so all C output streams
    // are flushed first.
    std::fflush(nullptr);
    std::_Exit(0);
}

void MainWindow::openWizard() {
    // There is no game to lose in the idle look, so nothing is asked.
    if (isIdleLook()) {
        emit settingsRequested();
        return;
    }
    if (!messagebox::askYesNo(this, QStringLiteral("new game?"),
                              QStringLiteral("Are you sure you want to quit current game?")))
        return;
    // Stopped so that no focus tick is still pending once the game is abandoned.
    m_volumeFocusTimer->stop();
    m_model.abandon();
    emit settingsRequested();
}

void MainWindow::showIdleLook() {
    m_titleCard->hide();
    m_podium->hide();
    m_gamePanel->hide();
    m_idleLook->setVisible(true);
}

void MainWindow::showGameLook() {
    m_idleLook->setVisible(false);
    m_gamePanel->show();
}

bool MainWindow::isIdleLook() const {
    // The idle look's own test, which works before the window is shown.
    return m_idleLook->isVisible();
}

void MainWindow::focusKeyCatcher() {
    m_keyCatcher->setFocus(Qt::OtherFocusReason);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only full screen refits; in a window the stage's size is fixed. Returning false lets the
    // stage still handle its resize.
    if (watched == m_stage && event->type() == QEvent::Resize && m_fullScreen) {
        fitTo(m_stage->size());
        return false;
    }
    // A click on a box of the game gives the keyboard back to the game.
    if (event->type() == QEvent::MouseButtonPress && watched != m_stage) {
        focusKeyCatcher();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Keys that reach the window while the key catcher lacks focus still count as typed
    // characters; the base class then gets the event.
    for (const QChar c : event->text()) {
        if (c.isPrint())
            emit characterTyped(QString(c));
    }
    QMainWindow::keyPressEvent(event);
}
