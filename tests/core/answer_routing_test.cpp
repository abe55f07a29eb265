/*
 * Tests how key sets and joysticks deliver answers to the model through AnswerRouter. SetUp wires
 * the router to the model, registers KeySets and JoystickPads as its devices, and opens one
 * virtual pad as joystick 1. It then starts a three-player game and maps player 3's answers 1 to 4
 * to buttons 4 to 7. A pressed button reaches the model only at the next tick(), which polls the
 * watched joysticks once. closeAndOpenNextQuestion runs the clock to its time-out and finishes the
 * reveal delay.
 */
#include "core/AnswerRouter.h"
#include "core/JoystickPads.h"
#include "core/KeySets.h"
#include "platform/Joysticks.h"
#include "tests/support/GameFixture.h"
#include "tests/support/VirtualJoysticks.h"

#include <QTimer>

// The routing on the model, with SDL's virtual joysticks standing in for plugged-in gamepads.
class AnswerRoutingTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        router = std::make_unique<AnswerRouter>(*model);
        keySets = std::make_unique<KeySets>(*model);
        // JoystickPads reads through the joysticks member, so TearDown resets it before the
        // joysticks are closed.
        joystickPads = std::make_unique<JoystickPads>(*model, joysticks);
        router->addDevice(*keySets);
        router->addDevice(*joystickPads);
        pad = pads.attach();
        // The pad is attached before the game starts, so joystick 1 exists when ownership is first
        // applied.
        ASSERT_TRUE(joysticks.openJoystick(1, pad));
        startGame(3);
        // Player 3 on joystick 1 answers with buttons 4 to 7.
        for (int n = 1; n <= 4; ++n)
            state.players(3).button(n) = QString::number(n + 3);
    }
    void TearDown() override {
        joystickPads.reset();
        joysticks.closeAll();
    }

    // One look of the joystick watcher.
    void tick() { joysticks.pollWatched(); }
    void closeAndOpenNextQuestion() {
        // secondsToAnswer + 1 ticks, since the time-out comes one tick after the clock reaches
        // zero.
        for (int i = 0; i <= state.secondsToAnswer; ++i)
            model->clockTick();
        model->watchQuestion();
        finishDelay();
    }

    VirtualJoysticks pads;
    Joysticks joysticks;
    std::unique_ptr<AnswerRouter> router;
    std::unique_ptr<KeySets> keySets;
    std::unique_ptr<JoystickPads> joystickPads;
    int pad = 0;
};

TEST_F(AnswerRoutingTest, JoystickAnswersWithItsLowestButtonAndIsShutAfterwards) {
    // Buttons 6 and 7 are answers 3 and 4. The lowest held button, 6, gives answer 3.
    pads.press(pad, 6);
    pads.press(pad, 7);
    tick();
    EXPECT_EQ(model->answerOf(3), 3);
    EXPECT_EQ(state.answerCount, 1);
    EXPECT_FALSE(joystickPads->mayAnswer(1));
}

// Buttons 2 and 3 stay held for the whole test. The answer is taken once 6 and 5 go down: 5 is the
// lowest of the player's buttons, so answer 2.
TEST_F(AnswerRoutingTest, AHeldButtonNobodyAssignedNeverBlocksThePlayersOwnButtons) {
    // A stuck button 2, and button 3 held too: neither is one of the player's.
    pads.press(pad, 2);
    pads.press(pad, 3);
    tick();
    EXPECT_EQ(model->answerOf(3), 0);
    EXPECT_TRUE(joystickPads->mayAnswer(1));
    pads.press(pad, 6);
    pads.press(pad, 5);
    tick();
    EXPECT_EQ(model->answerOf(3), 2) << "the lowest of the player's own buttons down answers";
}

// Button 4 is never released. Once question 2 opens, the joystick is watched again and the held
// button gives answer 1 at once.
TEST_F(AnswerRoutingTest, HeldButtonAnswersTheNextQuestionAsSoonAsItOpens) {
    pads.press(pad, 4);
    tick();
    ASSERT_EQ(model->answerOf(3), 1);
    EXPECT_FALSE(joysticks.isWatched(1)) << "an answered joystick is not read";
    closeAndOpenNextQuestion();
    ASSERT_EQ(state.questionNumber, 2);
    EXPECT_FALSE(joystickPads->mayAnswer(1)) << "the held button answered question 2 at once";
    EXPECT_EQ(model->answerOf(3), 1);
}

TEST_F(AnswerRoutingTest, OnlyOwnedJoysticksAreWatchedAndOnlyWhileTheyMayAnswer) {
    // Joystick 1 is player 3's; nobody owns joysticks 2 and 3.
    EXPECT_TRUE(joystickPads->mayAnswer(1));
    EXPECT_FALSE(joystickPads->mayAnswer(2));
    EXPECT_TRUE(joysticks.isWatched(1));
    EXPECT_FALSE(joysticks.isWatched(2));
    EXPECT_FALSE(joysticks.isWatched(3));
    model->gameEnd();
    EXPECT_FALSE(joysticks.isWatched(1)) << "nothing is read once the game is over";
}

// Button 5 is held through the pause, and keys "a" and "1" come in during it. Only the tick after
// the resume reads the held button, giving answer 2.
TEST_F(AnswerRoutingTest, PauseBlocksEveryDeviceAndAHeldButtonAnswersAfterIt) {
    model->togglePause();
    pads.press(pad, 5);
    tick();
    keySets->keyPressed(QStringLiteral("a"));
    keySets->keyPressed(QStringLiteral("1"));
    EXPECT_EQ(state.answerCount, 0);
    EXPECT_TRUE(joystickPads->mayAnswer(1));
    model->togglePause();
    tick();
    EXPECT_EQ(model->answerOf(3), 2);
}

// Key set 1 answers with lower-case letters: "A" is ignored, while "c" gives answer 3. Later keys
// from the same set leave the first answer standing.
TEST_F(AnswerRoutingTest, KeysAreCaseSensitiveAndASecondKeyIsIgnored) {
    keySets->keyPressed(QStringLiteral("A"));
    EXPECT_EQ(model->answerOf(1), 0);
    keySets->keyPressed(QStringLiteral("c"));
    EXPECT_EQ(model->answerOf(1), 3);
    EXPECT_TRUE(keySets->hasAnswered(1));
    EXPECT_FALSE(keySets->hasAnswered(2));
    keySets->keyPressed(QStringLiteral("d"));
    keySets->keyPressed(QStringLiteral("c")); // auto-repeat
    EXPECT_EQ(model->answerOf(1), 3);
    EXPECT_EQ(state.answerCount, 1);
    // One character answers for one key set only.
    keySets->keyPressed(QStringLiteral("2"));
    EXPECT_EQ(model->answerOf(2), 2);
    EXPECT_EQ(state.answerCount, 2);
}

// Ownership is changed after the game started. Key set 2 and joystick 1 are then read as nobody's.
TEST_F(AnswerRoutingTest, DevicesWithoutOwnerNeverAnswer) {
    // Players 2 and 3 answer on their phones: key set 2 and joystick 1 are nobody's.
    state.players(2).device = InputDevice::Phone;
    state.players(3).device = InputDevice::Phone;
    keySets->keyPressed(QStringLiteral("1"));
    pads.press(pad, 4);
    tick();
    EXPECT_EQ(state.answerCount, 0);
    EXPECT_EQ(model->answerOf(2), 0);
    EXPECT_EQ(model->answerOf(3), 0);
}

// Index 2 of the revealed answers is player 3. The keys still answer for players 1 and 2.
TEST_F(AnswerRoutingTest, JoystickUnpluggedMidGameNeverAnswersNorCrashes) {
    pads.unplug(pad);
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(model->answerOf(3), 0);
    keySets->keyPressed(QStringLiteral("a"));
    keySets->keyPressed(QStringLiteral("1"));
    closeAndOpenNextQuestion();
    EXPECT_EQ(state.questionNumber, 2);
    ASSERT_EQ(reveals.size(), 1);
    EXPECT_EQ(reveals[0].answers.at(2), 0) << "the unplugged pad never answered";
}

// take(1, 2) reports answer 2 for player 1 as a second device would. The first answer, 1, stays.
TEST_F(AnswerRoutingTest, APlayerAnsweringThroughTwoDevicesIsCountedOnce) {
    // Player 1's key set, then another device reporting for the same player: counted once.
    keySets->keyPressed(QStringLiteral("a"));
    router->take(1, 2);
    EXPECT_EQ(model->answerOf(1), 1);
    EXPECT_EQ(state.answerCount, 1);
    EXPECT_TRUE(model->answersOpen()) << "the question waits for the other players";
}

// hasAnswered resets at each new question. After abandon every key set reads as answered and the
// joystick is no longer watched, so nothing more is taken.
TEST_F(AnswerRoutingTest, KeySetsAnswerAgainEachQuestionAndNotAfterAnAbandon) {
    keySets->keyPressed(QStringLiteral("a"));
    keySets->keyPressed(QStringLiteral("1"));
    ASSERT_TRUE(keySets->hasAnswered(1));
    ASSERT_TRUE(keySets->hasAnswered(2));
    closeAndOpenNextQuestion();
    ASSERT_EQ(state.questionNumber, 2);
    EXPECT_FALSE(keySets->hasAnswered(1));
    EXPECT_FALSE(keySets->hasAnswered(2));
    keySets->keyPressed(QStringLiteral("b"));
    EXPECT_EQ(model->answerOf(1), 2);

    model->abandon();
    EXPECT_TRUE(keySets->hasAnswered(1));
    EXPECT_TRUE(keySets->hasAnswered(2));
    EXPECT_FALSE(joystickPads->mayAnswer(1));
    EXPECT_FALSE(joysticks.isWatched(1));
}
