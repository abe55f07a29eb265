/*
 * Checks how the controls window captures a player's four answer inputs, either from typed
 * characters or from joystick buttons, and what it stores and shows along the way. Before each
 * test the fixture builds a fresh window on shared settings, counters and joysticks, and it counts
 * assignmentDone emissions. After each test it deletes the window, if it still exists, and closes
 * the joysticks. Keys go in one character at a time through takeCharacter. Joystick ticks are
 * driven either by calling Timer1_Timer directly or by writing to a pipe watched as the device.
 * Each test then reads the player's knop1 to knop4, widget visibility and the counters.
 */
#include "core/QuizSettings.h"
#include "platform/Joysticks.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VirtualJoysticks.h"
#include "tests/support/WindowHelpers.h"
#include "ui/wizard/ControlsWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

class ButtonAssignmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        counters.currentPlayer = 1;
        form = new ControlsWindow(settings, counters, joysticks);
        // The window is the connection's context, so the lambda is disconnected when the window is
        // destroyed, and it cannot touch a dead fixture.
        QObject::connect(form, &ControlsWindow::assignmentDone, form, [this] { ++done; });
    }
    void TearDown() override {
        // If the window has already deleted itself, the QPointer is null and deleting null does
        // nothing.
        delete form.data();
        joysticks.closeAll();
    }

    // Each QChar goes in as its own one-character string, as if typed separately.
    void type(const QString& characters) {
        for (const QChar c : characters)
            form->takeCharacter(QString(c));
    }
    Player& player(int p) { return settings.players(p); }

    QuizSettings settings;
    SetupCounters counters;
    Joysticks joysticks;
    // A finished window deletes itself once events run.
    QPointer<ControlsWindow> form;
    int done = 0;
};

// Trace: "a" becomes knop1. A second "a" is refused as a repeat, but "A" is taken because case
// counts. In "bAc", b and c are stored and A is refused. With laatste "nee", finishing moves
// currentPlayer from 1 to 2, and later keys change nothing.
TEST_F(ButtonAssignmentTest, KeyCaptureTakesFourDifferentKeysCaseSensitive) {
    counters.keySetPlayers = 1;
    form->laatste = QStringLiteral("nee");
    form->keyboards(1, 1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Controls"));
    EXPECT_EQ(counters.firstKeySetPlayer, 1);
    EXPECT_FALSE(form->Timer1->isActive());
    type(QStringLiteral("a"));
    EXPECT_EQ(player(1).knop1, QStringLiteral("a"));
    // After one key, the label for answer 2 shows, box 0 stays visible but disabled, and label 3
    // stays hidden.
    EXPECT_FALSE(form->labels[1]->isHidden());
    EXPECT_FALSE(form->inputBoxes[0]->isHidden());
    EXPECT_FALSE(form->inputBoxes[0]->isEnabled());
    EXPECT_TRUE(form->labels[2]->isHidden());
    type(QStringLiteral("a"));
    EXPECT_TRUE(player(1).knop2.isEmpty()) << "answer 2 still waits";
    type(QStringLiteral("A"));
    EXPECT_EQ(player(1).knop2, QStringLiteral("A"));
    type(QStringLiteral("bAc"));
    EXPECT_EQ(player(1).knop3, QStringLiteral("b"));
    EXPECT_EQ(player(1).knop4, QStringLiteral("c"));
    EXPECT_EQ(form->inputBoxes[3]->text(), QStringLiteral("c"));
    EXPECT_TRUE(form->finished());
    EXPECT_EQ(counters.currentPlayer, 2);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(form->isHidden()) << "the window goes as soon as the fourth input is stored";
    type(QStringLiteral("z"));
    EXPECT_EQ(player(1).knop4, QStringLiteral("c"));
}

// Player 2 may not reuse player 1's keys. All of "asdf" is refused, and in "1s2d3f4" only the
// digits are stored. With laatste "ja", currentPlayer stays at 2.
TEST_F(ButtonAssignmentTest, SecondKeySetPlayerCannotTakeTheFirstOnesKeys) {
    player(1).knop1 = QStringLiteral("a");
    player(1).knop2 = QStringLiteral("s");
    player(1).knop3 = QStringLiteral("d");
    player(1).knop4 = QStringLiteral("f");
    counters.firstKeySetPlayer = 1;
    counters.keySetPlayers = 2;
    counters.currentPlayer = 2;
    form->laatste = QStringLiteral("ja");
    form->keyboards(2, 2);
    EXPECT_EQ(counters.firstKeySetPlayer, 1);
    type(QStringLiteral("asdf"));
    EXPECT_TRUE(player(2).knop1.isEmpty());
    type(QStringLiteral("1s2d3f4"));
    EXPECT_EQ(player(2).knop1, QStringLiteral("1"));
    EXPECT_EQ(player(2).knop2, QStringLiteral("2"));
    EXPECT_EQ(player(2).knop3, QStringLiteral("3"));
    EXPECT_EQ(player(2).knop4, QStringLiteral("4"));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(counters.currentPlayer, 2) << "the last player does not count on";
}

// A joystick capture runs Timer1 and drops typed characters.
TEST_F(ButtonAssignmentTest, KeysAreIgnoredDuringAJoystickCapture) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    ASSERT_TRUE(joysticks.openJoystick(2, pad));
    counters.keySetPlayers = 1;
    form->captureJoystick(1, 2);
    EXPECT_TRUE(form->Timer1->isActive());
    type(QStringLiteral("abcd"));
    EXPECT_TRUE(player(1).knop1.isEmpty());
}

// Each tick stores one newly pressed button, the lowest free one. Buttons 4 and 2 give 2 and then
// 4. Held buttons are not taken again. Button 11, pressed before 0, is stored first. After the
// fourth button, Timer1 stops.
TEST_F(ButtonAssignmentTest, JoystickCaptureTakesTheLowestFreeButtonOnePerTick) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    ASSERT_TRUE(joysticks.openJoystick(1, pad));
    form->laatste = QStringLiteral("nee");
    form->captureJoystick(1, 1);

    pads.press(pad, 4);
    pads.press(pad, 2);
    form->Timer1_Timer();
    EXPECT_EQ(player(1).knop1, QStringLiteral("2"));
    form->Timer1_Timer();
    EXPECT_EQ(player(1).knop2, QStringLiteral("4"));
    // Both still held: never stored again.
    for (int i = 0; i < 10; ++i)
        form->Timer1_Timer();
    EXPECT_TRUE(player(1).knop3.isEmpty());
    pads.press(pad, 11);
    form->Timer1_Timer();
    pads.press(pad, 0);
    form->Timer1_Timer();
    EXPECT_EQ(player(1).knop3, QStringLiteral("11"));
    EXPECT_EQ(player(1).knop4, QStringLiteral("0"));
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(counters.currentPlayer, 2);
}

// Closing after two keys emits closedEarly once and does not emit assignmentDone.
TEST_F(ButtonAssignmentTest, ClosingEarlyStoresNothingMoreAndSaysSo) {
    counters.keySetPlayers = 1;
    form->keyboards(1, 1);
    QSignalSpy early(form, &ControlsWindow::closedEarly);
    type(QStringLiteral("ab"));
    form->show();
    EXPECT_TRUE(windowManagerClose(form)) << "this window keeps its close box";
    EXPECT_EQ(early.count(), 1);
    EXPECT_TRUE(player(1).knop3.isEmpty());
    EXPECT_EQ(done, 0);
    // Running the deferred deletion here leaves nothing for TearDown to delete.
    form = nullptr; // deleted on close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// onActivated sends the next input back to answer one. "x" overwrites knop1, knop2 keeps "b", and
// the earlier boxes stay visible.
TEST_F(ButtonAssignmentTest, ActivationRestartsTheCaptureAtAnswerOne) {
    counters.keySetPlayers = 1;
    form->keyboards(1, 1);
    type(QStringLiteral("ab"));
    form->onActivated();
    type(QStringLiteral("x"));
    EXPECT_EQ(player(1).knop1, QStringLiteral("x"));
    EXPECT_EQ(player(1).knop2, QStringLiteral("b"));
    EXPECT_FALSE(form->inputBoxes[1]->isHidden()) << "labels and texts stay until overwritten";
}

// In event mode, one readable byte on the pipe is enough to take both buttons 1 and 6, one after
// the other. Once four buttons are taken, the device is no longer watched.
TEST_F(ButtonAssignmentTest, JoystickCaptureWakesOnTheDeviceAndStopsWatchingWhenDone) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    ASSERT_TRUE(joysticks.openJoystick(3, pad));
    // A pipe stands in for the joystick's kernel input device.
    int device[2];
    ASSERT_EQ(::pipe(device), 0);
    ASSERT_TRUE(joysticks.watchDescriptor(3, device[0]));
    form->laatste = QStringLiteral("nee");
    form->captureJoystick(1, 3);
    EXPECT_TRUE(joysticks.isWatched(3));
    EXPECT_TRUE(joysticks.isEventDriven(3));
    // Writing one byte makes the pipe's read end readable, which stands for new joystick input.
    auto news = [&] { ASSERT_EQ(::write(device[1], "e", 1), 1); };
    // Two buttons at once: the lower now, the other right after, with no further news.
    pads.press(pad, 6);
    pads.press(pad, 1);
    news();
    ASSERT_TRUE(waitUntil([&] { return !player(1).knop2.isEmpty(); }, 2000));
    EXPECT_EQ(player(1).knop1, QStringLiteral("1"));
    EXPECT_EQ(player(1).knop2, QStringLiteral("6"));
    pads.press(pad, 9);
    news();
    ASSERT_TRUE(waitUntil([&] { return !player(1).knop3.isEmpty(); }, 2000));
    pads.press(pad, 3);
    news();
    ASSERT_TRUE(waitUntil([&] { return done == 1; }, 2000));
    EXPECT_EQ(player(1).knop3, QStringLiteral("9"));
    EXPECT_EQ(player(1).knop4, QStringLiteral("3"));
    EXPECT_FALSE(joysticks.isWatched(3)) << "nothing is read once the four buttons are taken";
    ::close(device[1]);
}
