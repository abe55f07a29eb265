#include "tests/support/QuizFixture.h"
#include "tests/support/TestFiles.h"
#include "ui/info/InfoWindow.h"
#include "ui/results/ResultsWindow.h"
#include "ui/wizard/ControlsWindow.h"
#include "ui/wizard/LoadingWindow.h"
#include "ui/wizard/PlayerSetupStep.h"
#include "ui/wizard/SettingsStep.h"
#include "ui/wizard/Wizard.h"

#include "ui/wizard/PickList.h"
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// From the Wizard menu through both setup steps, the Controls window and the loading window
// into question 1, then to the results and back to the idle look.
using WizardTest = QuizFixture;

TEST_F(WizardTest, WizardLeadsFromTheMenuToAGameAndItsResults) {
    form->startUp();
    form->show();
    LoadingWindow* loading =
        setUpThroughTheWizard(0, 1, {{QStringLiteral("Quizzer"), QStringLiteral("zxcv"), {}}});
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(openWindow<ControlsWindow>(), nullptr)
        << "the Controls window goes with its fourth input";
    // The loading window is modal but opened without an event loop of its own.
    EXPECT_EQ(QApplication::activeModalWidget(), loading);
    EXPECT_EQ(model->state().playerCount, 0) << "nothing reaches the game before Start!";
    EXPECT_TRUE(model->state().songPaths.isEmpty());
    ASSERT_TRUE(startFrom(loading));

    EXPECT_EQ(questionBox()->text(), QStringLiteral("1 ~ What artist/song?"));
    EXPECT_FALSE(form->isIdleLook());
    EXPECT_EQ(nameBox(0)->text(), QStringLiteral("Quizzer"));
    EXPECT_TRUE(state().songNames.contains(answerBox(0)->text()));
    EXPECT_EQ(state().questionCount, 50);
    EXPECT_EQ(state().secondsToAnswer, 20);
    EXPECT_EQ(state().players(1).button(4), QStringLiteral("v"));
    EXPECT_TRUE(player.last().startsWith(QStringLiteral("playFile ")));
    EXPECT_EQ(openWindow<PlayerSetupStep>(), nullptr);
    EXPECT_EQ(openWindow<LoadingWindow>(), nullptr);
    EXPECT_FALSE(quiz->wizard.isOpen());

    // The player answers every question right away; the game ends in the results.
    for (int q = 1; q <= 50; ++q) {
        key(1, rightAnswer());
        finishDelay();
    }
    ResultsWindow* results = openWindow<ResultsWindow>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(widgetNamed<QLabel>(results, QStringLiteral("name1"))->text(),
              QStringLiteral("Quizzer"));
    EXPECT_EQ(widgetNamed<QLabel>(results, QStringLiteral("score1"))->text(),
              QStringLiteral("1000"));
    widgetNamed<QPushButton>(results, QStringLiteral("Close"))->click();
    EXPECT_TRUE(form->isIdleLook());
}

TEST_F(WizardTest, OneSetupAtATimeAndOneInformationWindow) {
    form->show();
    SettingsStep* settings = settingsStepWithDemoPlaylist();
    ASSERT_NE(settings, nullptr);
    form->openWizard();
    EXPECT_EQ(form->findChildren<SettingsStep*>().size(), 1);
    EXPECT_EQ(quiz->wizard.frontStep(), settings);
    widgetNamed<QPushButton>(settings, QStringLiteral("Next"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* setup = qobject_cast<PlayerSetupStep*>(quiz->wizard.frontStep());
    ASSERT_NE(setup, nullptr);
    form->activateWindow();
    form->openWizard();
    ASSERT_EQ(form->findChildren<SettingsStep*>().size(), 1) << "no second settings step";
    EXPECT_TRUE(settings->isHidden()) << "the first one waits for Back";
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == setup; }))
        << "the open step comes to the front";

    form->showInfo();
    form->showInfo();
    EXPECT_EQ(form->findChildren<InfoWindow*>().size(), 1);
}

TEST_F(WizardTest, AStrayNextNeverTouchesARunningGame) {
    startGame(2, 50, 20);
    // A setup opened before the game began (or left open) finishes its settings step.
    quiz->wizard.start();
    auto* settings = qobject_cast<SettingsStep*>(quiz->wizard.frontStep());
    ASSERT_NE(settings, nullptr);
    settings->setOpenDialog([](QWidget*, const QString& start) { return start + "/demo.m3u"; });
    widgetNamed<QPushButton>(settings, QStringLiteral("Browse"))->click();
    widgetNamed<PickList>(settings, QStringLiteral("Time to answer"))->setCurrentIndex(3); // 60 s
    widgetNamed<QPushButton>(settings, QStringLiteral("Next"))->click();
    EXPECT_EQ(state().secondsToAnswer, 20);
    EXPECT_EQ(state().keySetOwner(2), 2) << "player 2 keeps key set 2";
    key(2, wrongAnswer());
    EXPECT_EQ(model->answerOf(2), wrongAnswer());
}

// The loading window's refusal is on screen and Back is pressed behind it, as a screen reader can:
// the window goes once its message has, and the program runs on.
TEST_F(WizardTest, BackPressedBehindTheLoadingWindowsMessageClosesItAfterTheMessage) {
    ScratchFolder scratch;
    chosenPlaylist = scratch.write(QStringLiteral("notes.m3u"), "shopping\nlist\nfor\nsaturday\n");
    QPointer<LoadingWindow> loading =
        setUpThroughTheWizard(0, 1, {{QStringLiteral("Quizzer"), QStringLiteral("zxcv"), {}}});
    ASSERT_NE(loading, nullptr);
    messagebox::setAnswerer({}); // a real box this time
    bool pressedBehindTheBox = false;
    QPointer<QMessageBox> box;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!box) {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !loading)
                return;
            auto* back = widgetNamed<QPushButton>(loading, QStringLiteral("Back"));
            QAccessibleInterface* button = QAccessible::queryAccessibleInterface(back);
            ASSERT_TRUE(button && button->actionInterface());
            // Pressed as a screen reader presses it: the click comes a moment later.
            button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            return;
        }
        // Back has gone through; the box stays a while, long enough for a window deleted
        // under it to be gone.
        if (!pressedBehindTheBox && quiz->wizard.setup().step() == QuizSetup::Step::Players) {
            pressedBehindTheBox = true;
            QTimer::singleShot(200, box, [&box] { box->accept(); });
        }
    });
    watcher.start(10);
    loading->loadTick();
    loading->loadTick();
    ASSERT_TRUE(waitUntil([&] { return pressedBehindTheBox && !loading; }));
    EXPECT_EQ(quiz->wizard.setup().step(), QuizSetup::Step::Players);
    EXPECT_NE(openWindow<PlayerSetupStep>(), nullptr);
}
