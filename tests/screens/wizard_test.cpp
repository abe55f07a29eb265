/*
 * Drives the Wizard menu end to end through the real windows: the two setup forms, the button
 * assignment, the modal loading window, all fifty questions and the results. Dialogs and timers
 * are replaced or fired by hand, so the test does not wait on a user or a clock. The modal loading
 * window is handled from a queued callback that runs inside its own event loop.
 */
#include "Form2.h"
#include "Form3.h"
#include "Form4.h"
#include "Form6.h"
#include "Form7.h"
#include "GameFixture.h"
#include "TestFiles.h"
#include "Wizard.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// From the Wizard menu through both setup steps, the button assignment and the loading window
// into question 1, then to the results and back to the idle look.
TEST_F(GameFixture, WizardLeadsFromTheMenuToAGameAndItsResults) {
    Wizard wizard(*form, *cycle, joysticks());
    form->Form_Load();
    form->show();
    form->mnuWizard_Click();

    Form2* settings = openWindow<Form2>();
    ASSERT_NE(settings, nullptr);
    // Replaces the file dialog so Command1 picks demo.m3u in the folder the dialog would open on,
    // with no user input.
    settings->showOpenDialog = [](QWidget*, const QString& start) {
        return start + QStringLiteral("/demo.m3u");
    };
    settings->Command1_Click();
    settings->Combo1->setCurrentText(QStringLiteral("50"));
    // The timer slot is called directly, so whatever it checks on the form has run before cmdNext
    // is clicked.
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

    // The loading window runs modally: drive it from inside its own event loop.
    bool loadingSeen = false;
    // Queued before the key presses: the zero-delay callback runs once the loading window starts
    // its modal loop, ticks it twice until Command1 is enabled and clicks it, which ends that
    // loop.
    QTimer::singleShot(0, form.get(), [&] {
        auto* loading = qobject_cast<Form4*>(QApplication::activeModalWidget());
        if (!loading)
            loading = openWindow<Form4>();
        ASSERT_NE(loading, nullptr);
        loadingSeen = true;
        loading->Timer1_Timer();
        loading->Timer1_Timer();
        ASSERT_TRUE(loading->Command1->isEnabled());
        loading->Command1->click();
    });
    Form6* assignment = setup->assignmentWindow();
    ASSERT_NE(assignment, nullptr);
    // Four key presses assign the four answer buttons of the single player.
    for (const QChar c : QStringLiteral("zxcv"))
        assignment->Form_KeyPress(QString(c));
    EXPECT_TRUE(loadingSeen);
    // Closed windows are deleted later, so deferred deletes are flushed first; otherwise the check
    // that Form3 is gone would still find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(form->txthoofd->text(), QStringLiteral("1 ~ What artist/song?"));
    EXPECT_FALSE(form->isIdleLook());
    EXPECT_EQ(form->naam[0]->text(), QStringLiteral("Quizzer"));
    EXPECT_TRUE(gameState().liednamen.contains(form->keuze[0]->text()));
    EXPECT_EQ(gameState().aantalvragen, 50);
    EXPECT_TRUE(player->last().startsWith(QStringLiteral("playFile ")));
    EXPECT_EQ(openWindow<Form3>(), nullptr);

    // The player answers every question right away; the game ends in the results.
    for (int q = 1; q <= 50; ++q) {
        const int right = gameState().juistantwoord;
        router->keyPressed(gameState().spelers(1).knop(right));
        cycle->tmrAntwoordenTonen_Timer();
        finishDelay();
    }
    Form7* results = openWindow<Form7>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->naam[0]->text(), QStringLiteral("Quizzer"));
    EXPECT_EQ(results->score[0]->text(), QStringLiteral("1000"));
    results->Command1->click();
    EXPECT_TRUE(form->isIdleLook());
}
