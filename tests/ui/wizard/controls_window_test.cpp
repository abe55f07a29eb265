/*
 * Drives a ControlsWindow built over a QuizSetup whose player has been named, given a device and
 * handed over, and checks how key presses, joystick buttons and phone presses become that player's
 * four answer buttons. The fixture's open() prepares the setup in that order and then builds the
 * window. Each test feeds input with typeInto, with virtual joystick presses woken through a
 * watched descriptor, or by reading the phone link and QR code. It then checks both the window's
 * widgets, found by name, and the buttons and current player stored in the setup. TearDown deletes
 * whatever window is left and closes every joystick, so no capture or watch reaches the next test.
 */
#include "core/QuizSetup.h"
#include "platform/Joysticks.h"
#include "platform/PhoneServer.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VirtualJoysticks.h"
#include "tests/support/WindowHelpers.h"
#include "ui/wizard/ControlsWindow.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

// The Controls window on a setup whose player has just been handed over.
class ControlsWindowTest : public ::testing::Test {
protected:
    // The QPointer is already null when a finished or closed window has deleted itself, and
    // deleting a null pointer does nothing, so this one line covers both cases.
    void TearDown() override {
        delete window.data();
        joysticks.closeAll();
    }

    // Each setup step is checked with ASSERT_TRUE. In a void helper a failure returns from open()
    // only, which leaves window null for the test that called it.
    void open(InputDevice device, int players = 2, PhoneServer* phones = nullptr) {
        setup.begin(QuizSettings{});
        setup.setPlayerCount(players);
        setup.setName(QStringLiteral("Anna"));
        ASSERT_TRUE(setup.chooseDevice(device));
        ASSERT_TRUE(setup.handOver());
        window = new ControlsWindow(setup, joysticks, phones);
    }
    void type(const QString& keys) { typeInto(window, keys); }
    const Player& player(int p) const { return setup.settings().players(p); }
    // Finds a prompt by its full text, which names the answer number and its colour. n must be 1
    // to 4 because colours is indexed at n - 1; for n = 3 the label sought is "Press a button to
    // use answer 3 (green):".
    QWidget* prompt(int n) const {
        static const char* const colours[] = {"blue", "orange", "green", "yellow"};
        return widgetNamed<QLabel>(window, QStringLiteral("Press a button to use answer %1 (%2):")
                                               .arg(n)
                                               .arg(QLatin1String(colours[n - 1])));
    }
    // The shared message label, which shows whose buttons are being taken or why a key was
    // refused.
    QString message() const {
        return widgetNamed<QLabel>(window, QStringLiteral("Controls message"))->text();
    }
    QLineEdit* box(int n) const {
        return widgetNamed<QLineEdit>(window, QStringLiteral("Answer %1 input").arg(n));
    }

    QuizSetup setup;
    // Shared with the window; isWatched and isEventDriven report whether a capture reads a
    // joystick slot and whether it is woken by that slot's descriptor.
    Joysticks joysticks;
    // A finished window deletes itself once events run.
    QPointer<ControlsWindow> window;
};

// Only the first prompt shows until a key is taken. Each taken key then appears in a disabled box
// and the next prompt opens.
TEST_F(ControlsWindowTest, ShowsEachKeyAsItIsTakenAndGoesAfterTheFourth) {
    open(InputDevice::KeySet1);
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Controls"));
    EXPECT_FALSE(joysticks.isWatched(1));
    EXPECT_FALSE(prompt(1)->isHidden());
    EXPECT_TRUE(prompt(2)->isHidden());
    EXPECT_TRUE(box(1)->isHidden());
    type(QStringLiteral("a"));
    EXPECT_EQ(player(1).button(1), QStringLiteral("a"));
    EXPECT_FALSE(prompt(2)->isHidden());
    EXPECT_FALSE(box(1)->isHidden());
    EXPECT_FALSE(box(1)->isEnabled());
    EXPECT_TRUE(prompt(3)->isHidden());
    EXPECT_EQ(message(), QStringLiteral("Anna's buttons"));
    type(QStringLiteral("a"));
    EXPECT_EQ(message(), QStringLiteral("\"a\" is already answer 1")) << "refused with a word";
    // A repeated "a" was refused, but letter case counts: "A" is new, and "b" and "c" follow. The
    // buttons end as a, A, b, c, and the fourth key ends the capture and moves the setup to player
    // 2.
    type(QStringLiteral("AbAc"));
    EXPECT_EQ(player(1).buttons,
              (std::array<QString, 4>{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b"),
                                      QStringLiteral("c")}));
    EXPECT_EQ(box(4)->text(), QStringLiteral("c"));
    EXPECT_EQ(setup.currentPlayer(), 2);
    EXPECT_FALSE(setup.capturing());
    // The wizard closes the window once the next step shows; until then it takes nothing more.
    type(QStringLiteral("z"));
    EXPECT_EQ(player(1).button(4), QStringLiteral("c"));
}

// The second key-set player is told whose key a refused one is; every prompt fits its line.
TEST_F(ControlsWindowTest, AKeyOfTheOtherKeySetIsRefusedByItsOwnersName) {
    open(InputDevice::KeySet1);
    type(QStringLiteral("qwer"));
    ASSERT_EQ(setup.currentPlayer(), 2);
    // The first window is deleted by hand before the second hand-over, so only the new window
    // reads keys.
    delete window.data();
    setup.setName(QStringLiteral("Bo"));
    ASSERT_TRUE(setup.chooseDevice(InputDevice::KeySet2));
    ASSERT_TRUE(setup.handOver());
    window = new ControlsWindow(setup, joysticks, nullptr);
    window->show();
    EXPECT_EQ(message(), QStringLiteral("Bo's buttons"));
    type(QStringLiteral("w"));
    // The refused "w" is the second of player 1's keys "qwer", so the message names that player
    // and answer 2, and nothing is stored for player 2.
    EXPECT_EQ(message(), QStringLiteral("\"w\" is already Anna's answer 2"));
    EXPECT_TRUE(player(2).button(1).isEmpty());
    type(QStringLiteral("u"));
    EXPECT_EQ(player(2).button(1), QStringLiteral("u"));
    type(QStringLiteral("iop"));
    // With all four keys taken, each prompt's text must fit its label's width and must not overlap
    // its input box.
    for (int n = 1; n <= 4; ++n) {
        auto* label = static_cast<QLabel*>(prompt(n));
        ASSERT_NE(label, nullptr) << n;
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width())
            << n;
        EXPECT_FALSE(label->geometry().intersects(box(n)->geometry())) << n;
    }
}

// The capture listens to joystick slot 2, so the typed keys are dropped and the captured count
// stays at zero.
TEST_F(ControlsWindowTest, KeysAreIgnoredDuringAJoystickCapture) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    ASSERT_TRUE(joysticks.openJoystick(2, pad));
    open(InputDevice::Joystick2);
    EXPECT_TRUE(joysticks.isWatched(2));
    type(QStringLiteral("abcd"));
    EXPECT_EQ(setup.capturedCount(), 0);
    EXPECT_TRUE(player(1).button(1).isEmpty());
}

// Two of four keys are taken, then the window manager closes the window.
TEST_F(ControlsWindowTest, ClosingEarlyStoresNothingMoreAndGivesTheCaptureUp) {
    open(InputDevice::KeySet1);
    QSignalSpy cancelled(&setup, &QuizSetup::captureCancelled);
    type(QStringLiteral("ab"));
    window->show();
    EXPECT_TRUE(windowManagerClose(window)) << "this window keeps its close box";
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_FALSE(setup.capturing());
    EXPECT_TRUE(player(1).button(3).isEmpty());
    EXPECT_EQ(setup.currentPlayer(), 1);
    // Runs the DeferredDelete posted by the close, which turns the QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "deleted on close";
}

// Re-activating the window must not clear the two keys already taken; the next key fills answer 3.
TEST_F(ControlsWindowTest, ActivationNeverRestartsTheCapture) {
    open(InputDevice::KeySet1);
    type(QStringLiteral("ab"));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(setup.capturedCount(), 2);
    type(QStringLiteral("x"));
    EXPECT_EQ(player(1).button(1), QStringLiteral("a"));
    EXPECT_EQ(player(1).button(2), QStringLiteral("b"));
    EXPECT_EQ(player(1).button(3), QStringLiteral("x")) << "the capture goes on where it was";
    EXPECT_FALSE(box(3)->isHidden());
}

TEST_F(ControlsWindowTest, JoystickCaptureWakesOnTheDeviceAndStopsWatchingWhenDone) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    ASSERT_TRUE(joysticks.openJoystick(3, pad));
    StandInDevice device;
    ASSERT_TRUE(device.exists());
    ASSERT_TRUE(joysticks.watchDescriptor(3, device.readEnd()));
    open(InputDevice::Joystick3);
    EXPECT_TRUE(joysticks.isWatched(3));
    EXPECT_TRUE(joysticks.isEventDriven(3));
    // ASSERT_TRUE inside a lambda returns only from the lambda, so a failed wake-up is recorded
    // but the test carries on.
    auto news = [&] { ASSERT_TRUE(device.news()); };
    // Two buttons at once: the lower now, the other right after, with no further news.
    pads.press(pad, 6);
    pads.press(pad, 1);
    news();
    // Buttons 6 and 1 were both down by the single wake-up: 1, the lower, becomes answer 1 and 6
    // answer 2. waitUntil gives each step up to 2000.
    ASSERT_TRUE(waitUntil([&] { return !player(1).button(2).isEmpty(); }, 2000));
    EXPECT_EQ(player(1).button(1), QStringLiteral("1"));
    EXPECT_EQ(player(1).button(2), QStringLiteral("6"));
    pads.press(pad, 9);
    news();
    ASSERT_TRUE(waitUntil([&] { return !player(1).button(3).isEmpty(); }, 2000));
    pads.press(pad, 3);
    news();
    ASSERT_TRUE(waitUntil([&] { return setup.currentPlayer() == 2; }, 2000));
    EXPECT_EQ(player(1).button(3), QStringLiteral("9"));
    EXPECT_EQ(player(1).button(4), QStringLiteral("3"));
    EXPECT_FALSE(joysticks.isWatched(3)) << "nothing is read once the four buttons are taken";
    device.unplug();
}

// Phone device with one player. The link box must equal the server's link for seat 1, and the QR
// pixmap, decoded by an outside reader, must give that same text.
TEST_F(ControlsWindowTest, ThePhonesQrCodeReadsAsTheLinkShownBelowIt) {
    PhoneServer phones;
    phones.setAddress(QHostAddress::LocalHost);
    open(InputDevice::Phone, 1, &phones);
    const QString link = widgetNamed<QLineEdit>(window, QStringLiteral("Phone link"))->text();
    ASSERT_EQ(QUrl(link), phones.link(1));
    // As a phone's camera sees it: the picture on screen, read by a barcode reader.
    ScratchFolder scratch;
    const QString picture = scratch.path(QStringLiteral("code.png"));
    const QPixmap code = widgetNamed<QLabel>(window, QStringLiteral("Phone QR code"))->pixmap();
    ASSERT_FALSE(code.isNull());
    // The pixmap is doubled in each side before it is saved for the reader.
    ASSERT_TRUE(code.scaled(code.size() * 2).save(picture));
    QProcess reader;
    reader.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                             QStringLiteral("-Sqrcode.enable"), picture});
    // waitForFinished is false if the reader cannot be started or has not finished within 20000
    // ms.
    ASSERT_TRUE(reader.waitForFinished(20000)) << "zbarimg (Debian's zbar-tools) is needed";
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), link);
}

// The window is shown and active before the first press. Focus then moves to another window and
// back, and the joystick watch and its device wake-up must survive both moves.
TEST_F(ControlsWindowTest, AJoystickCaptureHearsItsDeviceAfterTheWindowLostAndRegainedFocus) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    ASSERT_TRUE(joysticks.openJoystick(1, pad));
    StandInDevice device;
    ASSERT_TRUE(device.exists());
    ASSERT_TRUE(joysticks.watchDescriptor(1, device.readEnd()));
    open(InputDevice::Joystick1);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto news = [&] { ASSERT_TRUE(device.news()); };
    pads.press(pad, 2); // held from here on
    news();
    ASSERT_TRUE(waitUntil([&] { return setup.capturedCount() == 1; }, 2000));
    EXPECT_EQ(player(1).button(1), QStringLiteral("2"));

    // The quiz master clicks another window, then the Controls window again.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_TRUE(joysticks.isWatched(1)) << "the capture goes on behind another window";
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_TRUE(joysticks.isWatched(1));
    EXPECT_TRUE(joysticks.isEventDriven(1)) << "still woken by its device";
    // The capture goes on where it was: the held button stays answer 1, the next one is heard.
    EXPECT_EQ(setup.capturedCount(), 1);
    pads.press(pad, 7);
    news();
    ASSERT_TRUE(waitUntil([&] { return setup.capturedCount() == 2; }, 2000));
    EXPECT_EQ(player(1).button(1), QStringLiteral("2"));
    EXPECT_EQ(player(1).button(2), QStringLiteral("7"));
    device.unplug();
}
