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
#include <QApplication>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// From the Wizard menu through both setup steps, the button assignment and the loading window
// into question 1, then to the results and back to the idle look.
using WizardTest = QuizFixture;

TEST_F(WizardTest, WizardLeadsFromTheMenuToAGameAndItsResults) {
    form->startUp();
    form->show();
    SettingsStep* settings = settingsStepWithDemoPlaylist();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(openWindow<SettingsStep>(), settings);
    settings->Combo1->setCurrentIndex(0);
    settings->Timer1_Timer();
    settings->nextButton->click();

    PlayerSetupStep* setup = openWindow<PlayerSetupStep>();
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->Frame2->isEnabled());
    setup->onActivated();
    setup->playerCount[0]->click();
    setup->nameBox->setText(QStringLiteral("Quizzer"));
    setup->Timer1_Timer();
    setup->nextButton->click();

    ControlsWindow* assignment = setup->assignmentWindow();
    ASSERT_NE(assignment, nullptr);
    for (const QChar c : QStringLiteral("zxcv"))
        assignment->takeCharacter(QString(c));
    EXPECT_TRUE(assignment->isHidden()) << "the Controls window goes with its fourth input";
    // The loading window is modal but opened without an event loop of its own.
    LoadingWindow* loading = openWindow<LoadingWindow>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), loading);
    EXPECT_EQ(model->state().playerCount, 0) << "nothing reaches the game before Start!";
    EXPECT_TRUE(model->state().songPaths.isEmpty());
    loading->Timer1_Timer();
    loading->Timer1_Timer();
    ASSERT_TRUE(waitUntil([&] { return loading->Command1->isEnabled(); }));
    ASSERT_TRUE(loading->Command1->isEnabled());
    loading->Command1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(form->questionBox->text(), QStringLiteral("1 ~ What artist/song?"));
    EXPECT_FALSE(form->isIdleLook());
    EXPECT_EQ(form->naam[0]->text(), QStringLiteral("Quizzer"));
    EXPECT_TRUE(state().songNames.contains(form->answerBoxes[0]->text()));
    EXPECT_EQ(state().questionCount, 50);
    EXPECT_EQ(state().players(1).knop4, QStringLiteral("v"));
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
    EXPECT_EQ(results->naam[0]->text(), QStringLiteral("Quizzer"));
    EXPECT_EQ(results->score[0]->text(), QStringLiteral("1000"));
    results->Command1->click();
    EXPECT_TRUE(form->isIdleLook());
}

TEST_F(WizardTest, OneSetupAtATimeAndOneInformationWindow) {
    form->show();
    SettingsStep* settings = settingsStepWithDemoPlaylist();
    ASSERT_NE(settings, nullptr);
    form->openWizard();
    EXPECT_EQ(form->findChildren<SettingsStep*>().size(), 1);
    EXPECT_EQ(quiz->wizard.settingsStep(), settings);
    settings->next();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PlayerSetupStep* setup = quiz->wizard.playerSetupStep();
    ASSERT_NE(setup, nullptr);
    form->activateWindow();
    form->openWizard();
    EXPECT_TRUE(form->findChildren<SettingsStep*>().isEmpty()) << "no second settings step";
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
    SettingsStep* settings = quiz->wizard.settingsStep();
    ASSERT_NE(settings, nullptr);
    settings->Combo2->setCurrentIndex(3); // 60 seconds
    settings->next();
    EXPECT_EQ(state().secondsToAnswer, 20);
    EXPECT_EQ(state().keySet2Owner, 2) << "player 2 keeps key set 2";
    key(2, wrongAnswer());
    EXPECT_EQ(state().players(2).answer, wrongAnswer());
}
