/*
 * A Quiz is wired to a recording song player and real joysticks, with every message box answered
 * by a function that records the request and returns answerYes. SetUp seeds the random numbers,
 * installs that answerer and builds the quiz; form and model then point into it until TearDown
 * destroys it. TearDown first destroys the quiz, then closes the joysticks, then removes the
 * answerer. The helpers find main-window parts by the names a screen reader hears. They also drive
 * the wizard: the settings step with a stubbed file dialog, the player count, each name and each
 * player's keys or joystick buttons, then the loading window and Start!.
 */
#pragma once

#include "app/Quiz.h"
#include "core/RandomNumbers.h"
#include "platform/Joysticks.h"
#include "tests/support/GameFixture.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowHelpers.h"
#include "ui/common/MessageBoxes.h"
#include "ui/main/AnswerFrame.h"
#include "ui/wizard/ControlsWindow.h"
#include "ui/wizard/LoadingWindow.h"
#include "ui/wizard/PickList.h"
#include "ui/wizard/PlayerSetupStep.h"
#include "ui/wizard/SettingsStep.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <QList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The whole quiz wired as the program wires it, with a recording song player, and every message
// box answered and recorded instead of shown.
class QuizFixture : public ::testing::Test {
protected:
    void SetUp() override {
        randomizeWithSeed(12345);
        // Each request is appended to boxes and gets answerYes, so a test that sets answerYes to
        // false before the box comes up sees a No.
        messagebox::setAnswerer([this](const messagebox::Request& request) {
            boxes.append(request);
            return answerYes;
        });
        // player and joysticks are fixture fields handed to the quiz; TearDown resets quiz before
        // it closes the joysticks.
        quiz = std::make_unique<Quiz>(player, joysticks);
        quiz->standingsMilliseconds = 0; // the results open with the standings
        // Raw pointers into the quiz: they are valid only while quiz is alive, between SetUp and
        // the reset in TearDown.
        form = &quiz->mainWindow;
        model = &quiz->model;
    }

    void TearDown() override {
        // The quiz goes first, while the joysticks and the answerer it may still call are in
        // place.
        quiz.reset();
        joysticks.closeAll();
        // An empty answerer replaces the lambda, which captures this and would write into a
        // destroyed fixture's boxes if left installed.
        messagebox::setAnswerer({});
    }

    GameState& state() { return quiz->state; }

    // By default 50 questions, 20 seconds to answer and 10 songs, passed to GameFixture with this
    // quiz's state and model.
    void startGame(int n, int questions = 50, int seconds = 20, int songs = 10) {
        GameFixture::startGame(state(), *model, n, questions, seconds, songs);
    }
    void finishDelay() { GameFixture::finishDelay(*model); }
    // Wizard, then the demo playlist (or `chosenPlaylist`) chosen in the settings step that opens.
    SettingsStep* settingsStepWithDemoPlaylist() {
        // The front step is checked with qobject_cast: when it is not a SettingsStep the result is
        // null and Browse is never clicked.
        form->openWizard();
        auto* settings = qobject_cast<SettingsStep*>(quiz->wizard.frontStep());
        if (settings) {
            // The stub returns demo.m3u inside the folder the dialog would start in, unless
            // chosenPlaylist is set, in which case that path is returned as it is.
            settings->setOpenDialog([this](QWidget*, const QString& start) {
                return chosenPlaylist.isEmpty() ? start + QStringLiteral("/demo.m3u")
                                                : chosenPlaylist;
            });
            widgetNamed<QPushButton>(settings, QStringLiteral("Browse"))->click();
        }
        return settings;
    }

    // The main window's parts, found as a screen reader finds them; index i is answer or
    // player i + 1.
    QLineEdit* box(const QString& name) const { return widgetNamed<QLineEdit>(form, name); }
    // Indexes count from zero while the names count from one: answerBox(0) looks for "Answer 1".
    QLineEdit* answerBox(int i) const { return box(QStringLiteral("Answer %1").arg(i + 1)); }
    QLineEdit* nameBox(int i) const { return box(QStringLiteral("Player %1 name").arg(i + 1)); }
    QLineEdit* scoreBox(int i) const { return box(QStringLiteral("Player %1 score").arg(i + 1)); }
    QLineEdit* pointsBox(int i) const { return box(QStringLiteral("Player %1 points").arg(i + 1)); }
    QLabel* picture(int i) const {
        return widgetNamed<QLabel>(form, QStringLiteral("Player %1 picture").arg(i + 1));
    }
    AnswerFrame* answerFrame(int i) const {
        return widgetNamed<AnswerFrame>(form, QStringLiteral("answerFrame%1").arg(i + 1));
    }
    QLineEdit* clockBox() const { return box(QStringLiteral("Time left")); }
    QLineEdit* questionBox() const { return box(QStringLiteral("Question")); }
    QSlider* volumeSlider() const { return widgetNamed<QSlider>(form, QStringLiteral("Volume")); }
    QLineEdit* keyCatcher() const { return box(QStringLiteral("keyCatcher")); }
    QWidget* gamePanel() const { return widgetNamed(form, QStringLiteral("gamePanel")); }
    // path holds captions without & marks; the result is null as soon as one caption is not found.
    QAction* item(const QStringList& path) const { return menuItem(form, path); }

    // A player set up through the wizard: four keys, or a joystick's buttons 0 to 3.
    struct WizardPlayer {
        QString name;
        QString keys;
        // When empty, the player is set up by typing keys; otherwise it is called with down true
        // and then false for each of buttons 0 to 3.
        std::function<void(int button, bool down)> joystickButton;
    };
    // Wizard, the demo playlist, the settings step's picks (indexes in its lists), and each player
    // through the player setup and the Controls window: the loading window opens.
    LoadingWindow* setUpThroughTheWizard(int lengthIndex, int timeIndex,
                                         const QList<WizardPlayer>& players) {
        // Failures are non-fatal EXPECTs followed by a null return, because gtest's fatal ASSERTs
        // only compile in functions returning void.
        SettingsStep* settings = settingsStepWithDemoPlaylist();
        EXPECT_NE(settings, nullptr);
        if (!settings)
            return nullptr;
        widgetNamed<PickList>(settings, QStringLiteral("Quiz length"))
            ->setCurrentIndex(lengthIndex);
        widgetNamed<PickList>(settings, QStringLiteral("Time to answer"))
            ->setCurrentIndex(timeIndex);
        widgetNamed<QPushButton>(settings, QStringLiteral("Next"))->click();

        auto* step = openWindow<PlayerSetupStep>();
        EXPECT_NE(step, nullptr);
        if (!step)
            return nullptr;
        step->checkDevices();
        const QString counts[] = {QStringLiteral("One player"), QStringLiteral("Two players"),
                                  QStringLiteral("Three players"), QStringLiteral("Four players"),
                                  QStringLiteral("Five players")};
        // players must hold one to five entries: three players pick the "Three players" button,
        // counts[2].
        auto* count = widgetNamed<QRadioButton>(step, counts[players.size() - 1]);
        EXPECT_TRUE(count->isEnabled());
        count->click();
        const QuizSetup& setup = quiz->wizard.setup();
        for (const WizardPlayer& p : players) {
            // The number of the player being set up, used to notice when the setup moves on to the
            // next player.
            const int number = setup.currentPlayer();
            widgetNamed<QLineEdit>(step, QStringLiteral("Your name"))->setText(p.name);
            widgetNamed<QPushButton>(step, QStringLiteral("Next"))->click();
            auto* controls = openWindow<ControlsWindow>();
            EXPECT_NE(controls, nullptr);
            if (!controls)
                return nullptr;
            if (!p.joystickButton) {
                // Typed players skip the joystick loop; their four keys go to the Controls window
                // as key presses.
                typeInto(controls, p.keys);
                continue;
            }
            for (int b = 0; b < 4; ++b) {
                p.joystickButton(b, true);
                // After a press the wait ends once the setup holds b + 1 buttons. It also ends
                // when the setup has moved on to another player or is complete, since after the
                // fourth button the count may be reset before it is seen.
                EXPECT_TRUE(waitUntil([&] {
                    return setup.currentPlayer() != number || setup.complete() ||
                           setup.capturedCount() == b + 1;
                }));
                p.joystickButton(b, false);
            }
        }
        // Null when no loading window is shown after the last player.
        return openWindow<LoadingWindow>();
    }
    // Start! as soon as the loading window offers it.
    bool startFrom(LoadingWindow* loading) {
        if (!loading)
            return false;
        auto* start = widgetNamed<QPushButton>(loading, QStringLiteral("Start!"));
        // Two load ticks are run by hand. The loop then waits until Start! is enabled or the
        // five-second default of waitUntil runs out.
        loading->loadTick();
        loading->loadTick();
        if (!waitUntil([&] { return start->isEnabled(); }))
            return false;
        start->click();
        // Pending deferred deletions run now, so windows deleted by the click are gone before the
        // test looks for open windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }

    int rightAnswer() { return state().rightAnswer; }
    // GameFixture picks an answer that differs from state().rightAnswer.
    int wrongAnswer() { return GameFixture::wrongAnswerOf(state()); }
    // Player p presses the key of answer n.
    void key(int p, int n) { quiz->keySets.keyPressed(state().players(p).button(n)); }

    RecordingPlayer player;
    Joysticks joysticks;
    std::unique_ptr<Quiz> quiz;
    MainWindow* form = nullptr;
    GameModel* model = nullptr;
    // Every message-box request, in the order the quiz made them.
    QList<messagebox::Request> boxes;
    // What the recording answerer returns; a test may change it before the box comes up.
    bool answerYes = true;
    // Empty means the demo.m3u in the dialog's starting folder.
    QString chosenPlaylist;
};
