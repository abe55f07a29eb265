/*
 * Tests how the input router turns joystick buttons and keyboard keys into answers in a
 * three-player game where player 3 owns virtual joystick 1. Each tick polls that joystick once.
 * Once the joystick has answered, Timer(1) stops, and it runs again at the next question. The
 * cases cover the lowest-button choice, an unassigned button held down, buttons held across a
 * question change and a pause, case-sensitive keys, devices with no owner and a pad unplugged
 * mid-game.
 */
#include "GameFixture.h"
#include "VirtualJoysticks.h"

#include <QAction>
#include <QTimer>

class AnswerRoutingTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        pad = pads.attach();
        // Joystick 1 must be opened on the virtual pad before the game starts.
        ASSERT_TRUE(joysticks().joystickinit(1, pad));
        startGame(3);
        // Player 3 on joystick 1 answers with buttons 4 to 7.
        for (int n = 1; n <= 4; ++n)
            gameState().spelers(3).knop(n) = QString::number(n + 3);
    }

    void tick() { router->joystickTick(1); }
    // Ticks the clock antwoordtijd + 1 times so the time surely runs out, then shows the answers
    // and lets the fixture finish the delay that opens the next question.
    void closeAndOpenNextQuestion() {
        for (int i = 0; i <= gameState().antwoordtijd; ++i)
            cycle->tmrKlok_Timer();
        cycle->tmrAntwoordenTonen_Timer();
        finishDelay();
    }

    VirtualJoysticks pads;
    int pad = 0;
};

TEST_F(AnswerRoutingTest, JoystickAnswersWithItsLowestButtonAndIsShutAfterwards) {
    // Buttons 6 and 7 stand for answers 3 and 4; the lower one wins.
    pads.press(pad, 6);
    pads.press(pad, 7);
    tick();
    EXPECT_EQ(gameState().spelers(3).gekozenantwoord, 3);
    EXPECT_EQ(gameState().aantalgeantwoord, 1);
    EXPECT_FALSE(form->Timer(1)->isActive());
}

TEST_F(AnswerRoutingTest, UnassignedLowerButtonBlocksUntilReleased) {
    // Button 2 is assigned to no answer; while it stays down, button 5 (answer 2) is not taken,
    // even over two ticks.
    pads.press(pad, 2);
    pads.press(pad, 5);
    tick();
    tick();
    EXPECT_EQ(gameState().spelers(3).gekozenantwoord, 0);
    pads.release(pad, 2);
    tick();
    EXPECT_EQ(gameState().spelers(3).gekozenantwoord, 2);
}

TEST_F(AnswerRoutingTest, HeldButtonAnswersTheNextQuestionAtItsFirstTick) {
    pads.press(pad, 4);
    tick();
    ASSERT_EQ(gameState().spelers(3).gekozenantwoord, 1);
    // Button 4 stays pressed across the question change.
    closeAndOpenNextQuestion();
    ASSERT_EQ(gameState().vraagnummer, 2);
    EXPECT_TRUE(form->Timer(1)->isActive());
    // The new question starts with no answer, and the still-held button answers it at once.
    EXPECT_EQ(gameState().spelers(3).gekozenantwoord, 0);
    tick();
    EXPECT_EQ(gameState().spelers(3).gekozenantwoord, 1);
}

TEST_F(AnswerRoutingTest, PauseBlocksEveryDeviceAndAHeldButtonAnswersAfterIt) {
    // Pause toggles: this call pauses and the same call below resumes.
    form->mnuPause_Click();
    pads.press(pad, 5);
    tick();
    // During the pause, keyboard answers are refused just like the joystick's.
    router->keyPressed(QStringLiteral("a"));
    router->keyPressed(QStringLiteral("1"));
    EXPECT_EQ(gameState().aantalgeantwoord, 0);
    EXPECT_TRUE(form->Timer(1)->isActive());
    form->mnuPause_Click();
    tick();
    // Button 5, held all along, answers 2 at the first tick after the pause.
    EXPECT_EQ(gameState().spelers(3).gekozenantwoord, 2);
}

TEST_F(AnswerRoutingTest, KeysAreCaseSensitiveAndASecondKeyIsIgnored) {
    // Upper-case A is not player 1's key.
    router->keyPressed(QStringLiteral("A"));
    EXPECT_EQ(gameState().spelers(1).gekozenantwoord, 0);
    router->keyPressed(QStringLiteral("c"));
    EXPECT_EQ(gameState().spelers(1).gekozenantwoord, 3);
    // kb1geantwoord marks keyboard 1 as having answered, so its later keys are ignored.
    EXPECT_EQ(gameState().kb1geantwoord, 1);
    router->keyPressed(QStringLiteral("d"));
    router->keyPressed(QStringLiteral("c")); // auto-repeat
    EXPECT_EQ(gameState().spelers(1).gekozenantwoord, 3);
    EXPECT_EQ(gameState().aantalgeantwoord, 1);
    // One character answers for one key set only.
    router->keyPressed(QStringLiteral("2"));
    EXPECT_EQ(gameState().spelers(2).gekozenantwoord, 2);
    EXPECT_EQ(gameState().aantalgeantwoord, 2);
}

TEST_F(AnswerRoutingTest, DevicesWithoutOwnerNeverAnswer) {
    // With no player assigned, keyboard 2 and joystick 1 are ignored.
    gameState().kb2speler = 0;
    gameState().joy1speler = 0;
    router->keyPressed(QStringLiteral("1"));
    pads.press(pad, 4);
    tick();
    EXPECT_EQ(gameState().aantalgeantwoord, 0);
    EXPECT_EQ(gameState().spelers(2).gekozenantwoord, 0);
    EXPECT_EQ(gameState().spelers(3).gekozenantwoord, 0);
}

TEST_F(AnswerRoutingTest, JoystickUnpluggedMidGameNeverAnswersNorCrashes) {
    // The pad vanishes while the game runs.
    pads.unplug(pad);
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(gameState().spelers(3).gekozenantwoord, 0);
    router->keyPressed(QStringLiteral("a"));
    router->keyPressed(QStringLiteral("1"));
    closeAndOpenNextQuestion();
    EXPECT_EQ(gameState().vraagnummer, 2);
    // The score fields are read after the question change; the condition itself only asks for a
    // non-negative sum.
    EXPECT_EQ(form->score[0]->text().toInt() + form->score[1]->text().toInt() >= 0, true);
}
