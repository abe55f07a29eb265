#include "Form2.h"
#include "Form3.h"
#include "Form4.h"
#include "Form5.h"
#include "Form6.h"
#include "Form7.h"
#include "QuizFixture.h"
#include "TestFiles.h"
#include "Wizard.h"

#include "PickList.h"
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
    form->Form_Load();
    form->show();
    Form2* settings = settingsStepWithDemoPlaylist();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(openWindow<Form2>(), settings);
    settings->Combo1->setCurrentIndex(0);
    settings->Timer1_Timer();
    settings->cmdNext->click();

    Form3* setup = openWindow<Form3>();
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->Frame2->isEnabled());
    setup->Form_Activate();
    setup->playerCount[0]->click();
    setup->txtname->setText(QStringLiteral("Quizzer"));
    setup->Timer1_Timer();
    setup->cmdNext->click();

    Form6* assignment = setup->assignmentWindow();
    ASSERT_NE(assignment, nullptr);
    for (const QChar c : QStringLiteral("zxcv"))
        assignment->Form_KeyPress(QString(c));
    EXPECT_TRUE(assignment->isHidden()) << "the Controls window goes with its fourth input";
    // The loading window is modal but opened without an event loop of its own.
    Form4* loading = openWindow<Form4>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), loading);
    EXPECT_EQ(model->state().aantalspelers, 0) << "nothing reaches the game before Start!";
    EXPECT_TRUE(model->state().liedpaden.isEmpty());
    loading->Timer1_Timer();
    loading->Timer1_Timer();
    ASSERT_TRUE(waitUntil([&] { return loading->Command1->isEnabled(); }));
    ASSERT_TRUE(loading->Command1->isEnabled());
    loading->Command1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(form->txthoofd->text(), QStringLiteral("1 ~ What artist/song?"));
    EXPECT_FALSE(form->isIdleLook());
    EXPECT_EQ(form->naam[0]->text(), QStringLiteral("Quizzer"));
    EXPECT_TRUE(state().liednamen.contains(form->keuze[0]->text()));
    EXPECT_EQ(state().aantalvragen, 50);
    EXPECT_EQ(state().spelers(1).knop4, QStringLiteral("v"));
    EXPECT_TRUE(player.last().startsWith(QStringLiteral("playFile ")));
    EXPECT_EQ(openWindow<Form3>(), nullptr);
    EXPECT_EQ(openWindow<Form4>(), nullptr);
    EXPECT_FALSE(quiz->wizard.isOpen());

    // The player answers every question right away; the game ends in the results.
    for (int q = 1; q <= 50; ++q) {
        key(1, rightAnswer());
        finishDelay();
    }
    Form7* results = openWindow<Form7>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->naam[0]->text(), QStringLiteral("Quizzer"));
    EXPECT_EQ(results->score[0]->text(), QStringLiteral("1000"));
    results->Command1->click();
    EXPECT_TRUE(form->isIdleLook());
}

TEST_F(WizardTest, OneSetupAtATimeAndOneInformationWindow) {
    form->show();
    Form2* settings = settingsStepWithDemoPlaylist();
    ASSERT_NE(settings, nullptr);
    form->mnuWizard_Click();
    EXPECT_EQ(form->findChildren<Form2*>().size(), 1);
    EXPECT_EQ(quiz->wizard.settingsStep(), settings);
    settings->cmdNext_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Form3* setup = quiz->wizard.playerSetupStep();
    ASSERT_NE(setup, nullptr);
    form->activateWindow();
    form->mnuWizard_Click();
    EXPECT_TRUE(form->findChildren<Form2*>().isEmpty()) << "no second settings step";
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == setup; }))
        << "the open step comes to the front";

    form->mnuInfo_Click();
    form->mnuInfo_Click();
    EXPECT_EQ(form->findChildren<Form5*>().size(), 1);
}

TEST_F(WizardTest, AStrayNextNeverTouchesARunningGame) {
    startGame(2, 50, 20);
    // A setup opened before the game began (or left open) finishes its settings step.
    quiz->wizard.start();
    Form2* settings = quiz->wizard.settingsStep();
    ASSERT_NE(settings, nullptr);
    settings->Combo2->setCurrentIndex(3); // 60 seconds
    settings->cmdNext_Click();
    EXPECT_EQ(state().antwoordtijd, 20);
    EXPECT_EQ(state().kb2speler, 2) << "player 2 keeps key set 2";
    key(2, wrongAnswer());
    EXPECT_EQ(state().spelers(2).gekozenantwoord, wrongAnswer());
}
