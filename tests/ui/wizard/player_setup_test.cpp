/*
 * Exercises the wizard's player setup step end to end, through its controls found by caption. The
 * fixture builds a Wizard over a GameModel on a local GameState, a recording player, a bare main
 * window and a Joysticks set. open() starts the wizard, picks the demo playlist through a stubbed
 * file dialog and clicks Next into the player setup. A test picks the count, device and gender,
 * types a name and presses Next, which hands the player over and puts a ControlsWindow in front.
 * Keys, joystick presses or phonePressed then fill the four buttons, after which the step moves to
 * the next player or, after the last, to the LoadingWindow. The read-only helpers all go through
 * wizard.setup(), so checks see the same QuizSetup that the widgets change.
 */
#include "core/GameModel.h"
#include "core/GameState.h"
#include "core/Teams.h"
#include "platform/Joysticks.h"
#include "platform/PhoneServer.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VirtualJoysticks.h"
#include "tests/support/WindowHelpers.h"
#include "ui/wizard/ControlsWindow.h"
#include "ui/wizard/LoadingWindow.h"
#include "ui/wizard/PlayerSetupStep.h"
#include "ui/wizard/SettingsStep.h"
#include "ui/wizard/Wizard.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

// The player setup step as the wizard opens it after the settings step, driven through its
// controls as the quiz master sees them.
class PlayerSetupTest : public ::testing::Test {
protected:
    // The teams choice is remembered outside the fixture, so each test starts with teams off.
    void SetUp() override { teams::choose(false); }
    void TearDown() override {
        joysticks.closeAll();
        // Windows that closed themselves only post a DeferredDelete, so these are flushed before
        // the wizard and joysticks are destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Replaces the open dialog with a lambda that returns the demo playlist, so Browse needs no
    // user. An EXPECT failure lets open() go on and return a null step. checkDevices runs before
    // any test reads the device options.
    PlayerSetupStep* open() {
        wizard.start();
        auto* settings = qobject_cast<SettingsStep*>(wizard.frontStep());
        EXPECT_NE(settings, nullptr);
        settings->setOpenDialog(
            [](QWidget*, const QString&) { return demoFolder() + QStringLiteral("/demo.m3u"); });
        widgetNamed<QPushButton>(settings, QStringLiteral("Browse"))->click();
        widgetNamed<QPushButton>(settings, QStringLiteral("Next"))->click();
        step = qobject_cast<PlayerSetupStep*>(wizard.frontStep());
        EXPECT_NE(step, nullptr);
        step->checkDevices();
        return step;
    }
    const QuizSetup& setup() const { return wizard.setup(); }
    const QuizSettings& settings() const { return setup().settings(); }
    // True only while the loading window is the wizard's front step.
    bool loadingWindowOpen() const { return qobject_cast<LoadingWindow*>(wizard.frontStep()); }
    // Finds a radio button by caption through widgetNamed, for example option("joystick 2") or
    // option("Two players").
    QRadioButton* option(const char* caption) const {
        return widgetNamed<QRadioButton>(step, QString::fromLatin1(caption));
    }
    QPushButton* nextButton() const {
        return widgetNamed<QPushButton>(step, QStringLiteral("Next"));
    }
    QGroupBox* frame(const QString& title) const { return widgetNamed<QGroupBox>(step, title); }
    QGroupBox* countFrame() const { return frame(QStringLiteral("Number of players")); }
    // The player frame is the Next button's parent; one test reads it as a QGroupBox titled
    // "Player 2:".
    QWidget* playerFrame() const { return nextButton()->parentWidget(); }
    QLineEdit* nameBox() const { return widgetNamed<QLineEdit>(step, QStringLiteral("Your name")); }
    void name(const QString& text) const { nameBox()->setText(text); }
    ControlsWindow* controls() const { return qobject_cast<ControlsWindow*>(wizard.frontStep()); }
    // ASSERT_NE returns from keys() only, so a missing Controls window is reported without typing.
    void keys(const QString& four) const {
        ControlsWindow* window = controls();
        ASSERT_NE(window, nullptr);
        typeInto(window, four);
    }
    // The player is handed over; the Controls window records.
    bool capturing(InputDevice device) const {
        return setup().capturing() && setup().current().device == device;
    }

    // Members are built in declaration order: state and player come before model, and mainWindow,
    // model and joysticks before the wizard that is given them.
    GameState state;
    RecordingPlayer player;
    GameModel model{state, player};
    QWidget mainWindow;
    Joysticks joysticks;
    Wizard wizard{mainWindow, model, joysticks};
    PlayerSetupStep* step = nullptr;
};

// With no pads attached, the three joystick options are disabled while the phone and the five
// counts stay offered. The player frame is hidden until a count is chosen, and by default one
// player owns key set 1.
TEST_F(PlayerSetupTest, WithoutJoysticksThePhonesStillSeatFivePlayers) {
    open();
    EXPECT_EQ(step->windowTitle(), QStringLiteral("Player setup"));
    for (const char* joystick : {"joystick 1", "joystick 2", "joystick 3"})
        EXPECT_FALSE(option(joystick)->isEnabled()) << joystick;
    EXPECT_TRUE(option("phone")->isEnabled());
    for (const char* count :
         {"One player", "Two players", "Three players", "Four players", "Five players"})
        EXPECT_TRUE(option(count)->isEnabled()) << count;
    EXPECT_TRUE(playerFrame()->isHidden());
    EXPECT_EQ(settings().playerCount, 1);
    EXPECT_EQ(settings().keySetOwner(1), 1);
    // The test deletes the step itself, since no capture or loading window will end it.
    delete step;
}

TEST_F(PlayerSetupTest, OneJoystickIsOfferedInItsSlotOnly) {
    VirtualJoysticks pads;
    pads.attach();
    open();
    EXPECT_TRUE(option("joystick 1")->isEnabled());
    EXPECT_FALSE(option("joystick 2")->isEnabled());
    EXPECT_FALSE(option("joystick 3")->isEnabled());
    delete step;
}

TEST_F(PlayerSetupTest, TwoPlayersOnTheKeySetsFromCountToLoadingWindow) {
    // Devices left from an earlier game are nobody's in a new setup.
    state.playerCount = 4;
    state.players(4).device = InputDevice::Joystick2;
    state.players(3).device = InputDevice::KeySet2;
    state.players(3).buttons = {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                                QStringLiteral("&")};
    open();
    EXPECT_EQ(settings().joystickOwner(2), 0);
    EXPECT_EQ(settings().keySetOwner(2), 0);
    // The key sets are named by their keys: those pressed last time, or the suggested ones.
    option("Two players")->click();
    // Key set 1 shows its suggested keys, and key set 2 the keys stored for it last time.
    EXPECT_EQ(option("keySet1")->text(), QStringLiteral("keyboard 1 (Q W E R)"));
    // Qt reads a single "&" in button text as a mnemonic marker, so the literal key "&" is written
    // "&&" in the caption.
    EXPECT_EQ(option("keySet2")->text(), QStringLiteral("keyboard 2 (7 8 9 &&)"))
        << "a key, not a mnemonic";
    const QList<QRadioButton*> devices = {option("keySet1"),    option("keySet2"),
                                          option("joystick 1"), option("joystick 2"),
                                          option("joystick 3"), option("phone")};
    // Every device option must get at least its size hint, stay inside the player frame and clear
    // the Next button. Each pair (a, b) with b > a is checked once, so six options give fifteen
    // pairs.
    for (qsizetype a = 0; a < devices.size(); ++a) {
        const QRect where = devices[a]->geometry();
        EXPECT_GE(where.width(), devices[a]->sizeHint().width())
            << devices[a]->text().toStdString();
        EXPECT_TRUE(playerFrame()->rect().contains(where));
        EXPECT_FALSE(where.intersects(nextButton()->geometry()));
        for (qsizetype b = a + 1; b < devices.size(); ++b)
            EXPECT_FALSE(where.intersects(devices[b]->geometry()))
                << devices[a]->text().toStdString() << " and " << devices[b]->text().toStdString();
    }

    EXPECT_TRUE(frame(QStringLiteral("Teams"))->isHidden()) << "no teams unless chosen";
    option("Two players")->click();
    EXPECT_EQ(settings().playerCount, 2);
    EXPECT_FALSE(playerFrame()->isHidden());
    EXPECT_FALSE(nextButton()->isEnabled());
    name(QStringLiteral("A very long name indeed, too long"));
    // The name box keeps at most 20 characters of the long text.
    EXPECT_EQ(nameBox()->text().size(), 20);
    name(QStringLiteral(" "));
    EXPECT_TRUE(nextButton()->isEnabled()) << "a name of one blank is a name";
    name(QStringLiteral("Anna"));
    option("Female")->click();
    nextButton()->click();

    // After the first hand-over the player count can no longer change.
    EXPECT_FALSE(countFrame()->isEnabled());
    EXPECT_EQ(settings().players(1).name, QStringLiteral("Anna"));
    EXPECT_EQ(settings().players(1).gender, Gender::Female);
    EXPECT_EQ(settings().players(1).number, 1);
    EXPECT_TRUE(capturing(InputDevice::KeySet1));
    EXPECT_FALSE(nextButton()->isEnabled()) << "no second hand-over while the buttons are recorded";
    ASSERT_NE(controls(), nullptr);
    EXPECT_FALSE(setup().isLastPlayer());

    // Once "qwer" fills player 1, player 2 is offered key set 2 with key set 1 disabled, an empty
    // name and the gender reset to Male.
    keys(QStringLiteral("qwer"));
    EXPECT_EQ(setup().currentPlayer(), 2);
    EXPECT_NE(frame(QStringLiteral("Player 2:")), nullptr);
    EXPECT_FALSE(option("keySet1")->isEnabled());
    EXPECT_TRUE(option("keySet2")->isChecked());
    EXPECT_EQ(settings().keySetOwner(2), 2);
    EXPECT_EQ(settings().keySetOwner(1), 1);
    EXPECT_TRUE(option("Male")->isChecked())
        << "the next player's picture is their own, not the previous player's";
    EXPECT_TRUE(nameBox()->text().isEmpty());

    name(QStringLiteral("Bert"));
    option("Male")->click();
    nextButton()->click();
    EXPECT_TRUE(capturing(InputDevice::KeySet2));
    EXPECT_TRUE(setup().isLastPlayer());
    // All of "qwer" belongs to player 1, so none of it is taken; "uiop" fills player 2, and as the
    // last player this opens the loading window.
    keys(QStringLiteral("qwer")); // taken by player 1: ignored
    keys(QStringLiteral("uiop"));
    EXPECT_EQ(settings().players(2).button(4), QStringLiteral("p"));
    EXPECT_TRUE(loadingWindowOpen());
    EXPECT_EQ(settings().players(2).gender, Gender::Male);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Choosing joystick 1 gives up key set 1. The joystick is watched during the capture and released
// after the fourth button, and key set 1 then passes to player 2.
TEST_F(PlayerSetupTest, PlayerOnAJoystickOwnsOnlyThatDevice) {
    VirtualJoysticks pads;
    pads.attach();
    open();
    option("Two players")->click();
    option("joystick 1")->click();
    EXPECT_EQ(settings().joystickOwner(1), 1);
    EXPECT_EQ(settings().keySetOwner(1), 0) << "player 1 left key set 1 for the joystick";
    EXPECT_FALSE(option("keySet1")->isChecked());
    EXPECT_TRUE(option("Male")->isChecked()) << "the gender choice is a group of its own";
    name(QStringLiteral("Jo"));
    nextButton()->click();
    EXPECT_TRUE(capturing(InputDevice::Joystick1));
    EXPECT_TRUE(joysticks.isWatched(1)) << "the capture watches the joystick";
    // Buttons 0, 1 and 2 are pressed one at a time, and each wait expects the captured count to
    // reach b + 1, so every press is its own capture step.
    for (int b = 0; b < 3; ++b) {
        pads.press(0, b);
        ASSERT_TRUE(waitUntil([&] { return setup().capturedCount() == b + 1; }))
            << "button " << b << " not taken; captured " << setup().capturedCount();
    }
    pads.press(0, 3);
    ASSERT_TRUE(waitUntil([&] { return settings().players(1).button(4) == QStringLiteral("3"); }))
        << "the fourth button was taken as " << settings().players(1).button(4).toStdString();
    EXPECT_FALSE(joysticks.isWatched(1));
    EXPECT_TRUE(option("keySet1")->isChecked()) << "player 2 is offered key set 1";
    EXPECT_EQ(settings().keySetOwner(1), 2);
    EXPECT_FALSE(option("joystick 1")->isEnabled());
    delete step;
}

// A window-manager close after one key returns to player 1 with nothing captured and the same
// device and Next button free, and a new hand-over then captures normally.
TEST_F(PlayerSetupTest, ClosingTheControlsEarlyReturnsToTheSamePlayer) {
    open();
    option("Two players")->click();
    name(QStringLiteral("Anna"));
    nextButton()->click();
    ControlsWindow* window = controls();
    ASSERT_NE(window, nullptr);
    typeInto(window, QStringLiteral("x"));
    EXPECT_TRUE(windowManagerClose(window));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controls(), nullptr);
    EXPECT_EQ(setup().currentPlayer(), 1);
    EXPECT_FALSE(setup().capturing());
    EXPECT_TRUE(option("keySet1")->isEnabled());
    EXPECT_TRUE(nextButton()->isEnabled());
    nextButton()->click();
    EXPECT_TRUE(capturing(InputDevice::KeySet1));
    keys(QStringLiteral("asdf"));
    EXPECT_EQ(setup().currentPlayer(), 2);
    delete step;
}

// The step hides while the last player's Controls window records. Closing that window early brings
// the step back with the name kept.
TEST_F(PlayerSetupTest, LastPlayerClosingEarlyBringsTheSetupBack) {
    open();
    step->show();
    option("One player")->click();
    name(QStringLiteral("Solo"));
    nextButton()->click();
    EXPECT_TRUE(step->isHidden());
    EXPECT_TRUE(setup().isLastPlayer());
    windowManagerClose(controls());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(step->isHidden());
    EXPECT_EQ(nameBox()->text(), QStringLiteral("Solo"));
    nextButton()->click();
    keys(QStringLiteral("1234"));
    EXPECT_TRUE(loadingWindowOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// While recording, the player frame is disabled, so a click on key set 2 changes no owner. After
// an early close the frame unlocks and key set 1 is still the player's.
TEST_F(PlayerSetupTest, TheDeviceHandedOverStaysThePlayersWhileRecordingAndAfterAnEarlyClose) {
    open();
    option("Two players")->click();
    name(QStringLiteral("Anna"));
    nextButton()->click();
    EXPECT_FALSE(playerFrame()->isEnabled()) << "the player part is locked while recording";
    option("keySet2")->click(); // a careless click on another device
    EXPECT_TRUE(option("keySet1")->isChecked());
    EXPECT_EQ(settings().keySetOwner(1), 1);
    EXPECT_EQ(settings().keySetOwner(2), 0);

    windowManagerClose(controls());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(playerFrame()->isEnabled());
    EXPECT_TRUE(option("keySet1")->isChecked());
    EXPECT_EQ(settings().keySetOwner(1), 1);
    EXPECT_FALSE(setup().capturing());

    // Handed over again: one key set owned, and the capture still works.
    nextButton()->click();
    EXPECT_TRUE(capturing(InputDevice::KeySet1));
    keys(QStringLiteral("asdf"));
    EXPECT_EQ(settings().players(1).button(4), QStringLiteral("f"));
    EXPECT_EQ(setup().currentPlayer(), 2);
}

// Three players use key set 1, key set 2 and the one joystick. The pad is unplugged during player
// 2's capture, so player 3 must be moved to the phone and allowed to go on.
TEST_F(PlayerSetupTest, AJoystickUnpluggedAfterTheCountNeverStrandsTheSetup) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    open();
    option("Three players")->click(); // both key sets and the joystick
    name(QStringLiteral("A"));
    nextButton()->click();
    keys(QStringLiteral("asdf"));
    name(QStringLiteral("B"));
    nextButton()->click();
    pads.unplug(pad);
    keys(QStringLiteral("hjkl"));

    // Player 3's joystick is gone: the phone is offered instead.
    EXPECT_FALSE(option("joystick 1")->isEnabled());
    EXPECT_TRUE(option("phone")->isChecked());
    name(QStringLiteral("C"));
    EXPECT_TRUE(nextButton()->isEnabled());
    EXPECT_TRUE(settings().usesPhone(3));
    EXPECT_EQ(settings().joystickOwner(1), 0);
}

// Twelve players in three teams: More... counts past five, the teams are named in the setup and
// each player may join another team than the one dealt.
TEST_F(PlayerSetupTest, OneKeyboardAndElevenPhonesSeatTwelvePlayersInTeams) {
    PhoneServer phones;
    phones.setAddress(QHostAddress::LocalHost);
    wizard.setPhoneServer(&phones);
    // Teams are on while the step opens and off again right after. The global choice does not
    // reach other tests, yet this step keeps its Teams frame.
    teams::choose(true);
    open();
    teams::choose(false);
    QGroupBox* teamFrame = frame(QStringLiteral("Teams"));
    EXPECT_FALSE(teamFrame->isHidden());
    // The players frame must sit below the Teams frame, and Cancel must stay inside the step.
    EXPECT_GE(playerFrame()->geometry().top(), teamFrame->geometry().bottom());
    EXPECT_TRUE(step->rect().contains(
        widgetNamed<QPushButton>(step, QStringLiteral("Cancel"))->geometry()));

    auto* count = widgetNamed<QSpinBox>(step, QStringLiteral("Number of players"));
    // The count spin box covers 6 to 12, and "More players" starts at its minimum, 6.
    EXPECT_EQ(count->minimum(), 6);
    EXPECT_EQ(count->maximum(), 12);
    option("More players")->click();
    EXPECT_EQ(settings().playerCount, 6);
    count->setValue(12);
    EXPECT_EQ(settings().playerCount, 12);
    widgetNamed<QSpinBox>(step, QStringLiteral("Number of teams"))->setValue(3);
    auto* beesName = widgetNamed<QLineEdit>(step, QStringLiteral("Team 2 name"));
    beesName->setText(QStringLiteral("The Bees"));
    // QLineEdit::setText does not emit editingFinished, so the signal is emitted by hand to commit
    // the team name.
    emit beesName->editingFinished();
    EXPECT_TRUE(widgetNamed<QLineEdit>(step, QStringLiteral("Team 4 name"))->isHidden());
    auto* team = widgetNamed<QComboBox>(step, QStringLiteral("Team"));
    ASSERT_EQ(team->count(), 3);
    EXPECT_EQ(team->itemText(1), QStringLiteral("The Bees"));

    name(QStringLiteral("Keys"));
    nextButton()->click();
    EXPECT_FALSE(count->isEnabled()) << "the count is locked with the first player";
    EXPECT_FALSE(teamFrame->isEnabled());
    keys(QStringLiteral("asdf"));
    // For each player from 2 to 12, the combo's zero-based index plus one must equal the team
    // dealt by teams::dealtTo for three teams.
    for (int p = 2; p <= 12; ++p) {
        EXPECT_TRUE(option("phone")->isEnabled()) << "the phone stays free for player " << p;
        EXPECT_EQ(team->currentIndex() + 1, teams::dealtTo(p, 3)) << p;
        if (p == 2)
            team->activated(2);
        option("phone")->click();
        name(QStringLiteral("Phone %1").arg(p));
        ASSERT_TRUE(nextButton()->isEnabled()) << p;
        nextButton()->click();
        ControlsWindow* window = controls();
        ASSERT_NE(window, nullptr);
        auto* linkBox = widgetNamed<QLineEdit>(window, QStringLiteral("Phone link"));
        ASSERT_NE(linkBox, nullptr) << "phone mode";
        const QUrl link(linkBox->text());
        EXPECT_EQ(link.host(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(link, phones.link(p));
        EXPECT_TRUE(link.path().startsWith(QStringLiteral("/p/")));
        EXPECT_FALSE(
            widgetNamed<QLabel>(window, QStringLiteral("Phone QR code"))->pixmap().isNull());
        // Presses out of turn, and other players' presses, confirm nothing.
        window->phonePressed(p, 2);
        window->phonePressed(p == 2 ? 3 : 2, 1);
        EXPECT_TRUE(widgetNamed(window, QStringLiteral("Answer 1 input"))->isHidden());
        // Answers 1 to 4 in turn complete the player, which closes this window and moves the step
        // on.
        for (int n = 1; n <= 4; ++n)
            window->phonePressed(p, n);
    }
    EXPECT_TRUE(loadingWindowOpen());
    EXPECT_EQ(settings().keySetOwner(1), 1);
    EXPECT_EQ(settings().keySetOwner(2), 0);
    EXPECT_FALSE(settings().usesPhone(1));
    // The set holds one entry per different link path, so eleven entries mean each phone seat got
    // its own token.
    QSet<QString> tokens;
    for (int p = 2; p <= 12; ++p) {
        EXPECT_TRUE(settings().usesPhone(p)) << p;
        EXPECT_EQ(settings().players(p).button(4), QStringLiteral("4"));
        tokens.insert(phones.link(p).path());
    }
    EXPECT_EQ(tokens.size(), 11) << "eleven links, eleven different tokens";
    ASSERT_EQ(settings().teams.size(), 3);
    EXPECT_EQ(settings().teams.at(1).name, QStringLiteral("The Bees"));
    EXPECT_EQ(settings().players(2).team, 3) << "joined another team";
    EXPECT_EQ(settings().players(12).team, 3);
    EXPECT_EQ(settings().players(11).team, 2);
    EXPECT_TRUE(phones.isListening());
    // Closes the loading window so the setup ends inside the test.
    wizard.frontStep()->close();
}

// The chosen joystick is unplugged before Next. The step notices, disables the option and falls
// back to key set 1, and Next stays usable.
TEST_F(PlayerSetupTest, AJoystickUnpluggedWhileChosenGivesWayToAFreeDevice) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    open();
    option("Two players")->click();
    option("joystick 1")->click();
    name(QStringLiteral("Jo"));
    ASSERT_TRUE(nextButton()->isEnabled());
    pads.unplug(pad);
    // The step notices within a few looks.
    ASSERT_TRUE(waitUntil([&] { return !option("joystick 1")->isEnabled(); }))
        << "the unplugged joystick is still offered";
    EXPECT_TRUE(option("keySet1")->isChecked());
    EXPECT_EQ(settings().keySetOwner(1), 1);
    EXPECT_EQ(settings().joystickOwner(1), 0);
    EXPECT_TRUE(nextButton()->isEnabled());
}

// The phone seat and the server last only while the player is handed over. An early close frees
// both, and a new hand-over gets a new link.
TEST_F(PlayerSetupTest, APhoneSeatLastsOnlyWhileItsPlayerIsSetUp) {
    PhoneServer phones;
    phones.setAddress(QHostAddress::LocalHost);
    wizard.setPhoneServer(&phones);
    open();
    option("One player")->click();
    option("phone")->click();
    name(QStringLiteral("Pia"));
    nextButton()->click();
    const QUrl first = phones.link(1);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(phones.isListening());
    // The Controls window closed early: the player may take another device, the link is dead.
    controls()->close();
    EXPECT_FALSE(phones.isSeated(1));
    EXPECT_FALSE(phones.isListening());
    nextButton()->click();
    ASSERT_TRUE(phones.isSeated(1));
    EXPECT_NE(phones.link(1), first) << "a fresh token";
    // The phone confirms; the loading window closed without Start! ends the setup and the server.
    for (int n = 1; n <= 4; ++n)
        controls()->phonePressed(1, n);
    ASSERT_TRUE(loadingWindowOpen());
    // After the four presses the seat stays and the server keeps listening until the game starts
    // or the setup is abandoned.
    EXPECT_TRUE(phones.isListening()) << "the seat waits for the game";
    widgetNamed<QPushButton>(wizard.frontStep(), QStringLiteral("Cancel"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Events posted while the deferred deletes run are handled too, before the wizard is checked
    // as closed.
    QCoreApplication::processEvents();
    ASSERT_FALSE(wizard.isOpen());
    EXPECT_FALSE(phones.isListening()) << "an abandoned setup stops the server";
}

namespace {

// Records, whenever a watched window hides, whether another setup step was on screen then.
class GapWatch final : public QObject {
public:
    // Installs itself as an event filter on the watched window, so every Hide event of that window
    // passes through eventFilter.
    GapWatch(QWidget* watched, std::function<bool()> nextStepShown)
        : m_nextStepShown(std::move(nextStepShown)) {
        watched->installEventFilter(this);
    }
    // Number of Hide events seen on the watched window.
    int hides = 0;
    // Hides at which nextStepShown returned false, meaning no other step was on screen at that
    // moment.
    int gaps = 0;

protected:
    // Returns false so the Hide event still reaches the window as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            ++hides;
            if (!m_nextStepShown())
                ++gaps;
        }
        return false;
    }

private:
    std::function<bool()> m_nextStepShown;
};

} // namespace

TEST_F(PlayerSetupTest, BackAndCancelLeadOutOfEveryStepWhenPhonesCannotReachTheQuiz) {
    // A machine with no network, and no gamepads: the third player needs a phone.
    PhoneServer phones;
    // The lister reports only the loopback interface, so the phone link has no network address to
    // offer.
    phones.setInterfaceLister([] {
        return QList<lan::Interface>{
            {QStringLiteral("lo"), true, true, true, {QHostAddress(QHostAddress::LocalHost)}}};
    });
    wizard.setPhoneServer(&phones);
    state.playerCount = 4; // the main window's last game, untouched by a cancelled setup
    open();
    step->show();
    auto* settingsStep = mainWindow.findChild<SettingsStep*>();
    ASSERT_NE(settingsStep, nullptr);
    EXPECT_TRUE(settingsStep->isHidden());
    option("Three players")->click();
    name(QStringLiteral("Anna"));
    nextButton()->click();
    keys(QStringLiteral("asdf"));
    name(QStringLiteral("Ben"));
    nextButton()->click();
    keys(QStringLiteral("hjkl"));
    ASSERT_EQ(setup().currentPlayer(), 3);
    EXPECT_TRUE(option("phone")->isChecked()) << "the only free device";
    name(QStringLiteral("Cleo"));
    nextButton()->click();
    ControlsWindow* window = controls();
    ASSERT_NE(window, nullptr);
    // Instead of a link, the box explains why phones can't reach the computer, and the QR pixmap
    // stays empty.
    EXPECT_EQ(widgetNamed<QLineEdit>(window, QStringLiteral("Phone link"))->text(),
              QStringLiteral("Phones can't reach this computer: it is not connected to a network"));
    EXPECT_TRUE(widgetNamed<QLabel>(window, QStringLiteral("Phone QR code"))->pixmap().isNull());
    EXPECT_FALSE(phones.isListening()) << "no link is handed out that nobody can open";

    // Back from the Controls window: the player setup shows before the Controls window goes.
    GapWatch controlsGap(window, [&] { return step->isVisible(); });
    widgetNamed<QPushButton>(window, QStringLiteral("Back"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controls(), nullptr);
    EXPECT_EQ(controlsGap.gaps, 0);
    EXPECT_FALSE(step->isHidden());
    EXPECT_EQ(nameBox()->text(), QStringLiteral("Cleo"));
    EXPECT_TRUE(countFrame()->isEnabled()) << "the count may change again";
    // Lowering the count to two while on player 3 moves back to player 2 with that player's name
    // and key set.
    option("Two players")->click();
    EXPECT_EQ(setup().currentPlayer(), 2);
    EXPECT_EQ(qobject_cast<QGroupBox*>(playerFrame())->title(), QStringLiteral("Player 2:"));
    EXPECT_EQ(nameBox()->text(), QStringLiteral("Ben"));
    EXPECT_TRUE(option("keySet2")->isChecked());
    // Back in the step moves one player back each time; from player 1 it returns to the settings
    // step, which still holds the playlist and has Back disabled as the first step.
    QPushButton* back = widgetNamed<QPushButton>(step, QStringLiteral("Back"));
    back->click();
    EXPECT_EQ(nameBox()->text(), QStringLiteral("Anna"));
    EXPECT_TRUE(option("keySet1")->isChecked());
    back->click();
    EXPECT_FALSE(settingsStep->isHidden()) << "back to the settings step";
    EXPECT_TRUE(step->isHidden());
    EXPECT_EQ(widgetNamed<QLineEdit>(settingsStep, QStringLiteral("Playlist file"))->text(),
              demoFolder() + QStringLiteral("/demo.m3u"));
    EXPECT_FALSE(widgetNamed<QPushButton>(settingsStep, QStringLiteral("Back"))->isEnabled());

    // Forward again through both players to the loading window, with no gap on the way.
    widgetNamed<QPushButton>(settingsStep, QStringLiteral("Next"))->click();
    EXPECT_EQ(wizard.frontStep(), step);
    EXPECT_EQ(nameBox()->text(), QStringLiteral("Anna"));
    nextButton()->click();
    keys(QStringLiteral("asdf"));
    nextButton()->click();
    // The watch is installed before the last keys, so the Hide caused by finishing the capture is
    // recorded.
    GapWatch lastGap(controls(), [&] { return loadingWindowOpen(); });
    keys(QStringLiteral("hjkl"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(loadingWindowOpen());
    EXPECT_EQ(lastGap.hides, 1);
    EXPECT_EQ(lastGap.gaps, 0) << "the loading window shows before the Controls window goes";
    // Back in the loading window returns to the step on the last player, with that player's name.
    widgetNamed<QPushButton>(wizard.frontStep(), QStringLiteral("Back"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(wizard.frontStep(), step) << "back to the last player";
    EXPECT_EQ(nameBox()->text(), QStringLiteral("Ben"));

    widgetNamed<QPushButton>(step, QStringLiteral("Cancel"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(wizard.isOpen());
    // Cancel deletes every step: after the deferred deletes the main window has no direct child
    // widgets left, and the model's earlier game keeps its four players.
    EXPECT_TRUE(mainWindow.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
        << "every step is gone";
    EXPECT_EQ(model.state().playerCount, 4) << "the main window's game is as it was";
}

TEST_F(PlayerSetupTest, ReactivatingTheSetupNeverDeafensAJoystickCapture) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    open();
    step->show();
    option("Two players")->click();
    option("joystick 1")->click();
    name(QStringLiteral("Jo"));
    StandInDevice device;
    ASSERT_TRUE(device.exists());
    ASSERT_TRUE(joysticks.watchDescriptor(1, device.readEnd()));
    nextButton()->click();
    ASSERT_TRUE(capturing(InputDevice::Joystick1));
    ASSERT_TRUE(joysticks.isEventDriven(1));
    // The quiz master clicks the player setup behind the Controls window.
    step->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(step));
    EXPECT_TRUE(joysticks.isWatched(1));
    EXPECT_TRUE(joysticks.isEventDriven(1)) << "the device watch is still open";
    pads.press(pad, 3);
    ASSERT_TRUE(device.news());
    EXPECT_TRUE(waitUntil([&] { return setup().capturedCount() == 1; }, 2000));
    EXPECT_EQ(settings().players(1).button(1), QStringLiteral("3"));
    device.unplug();
    // Cancel in the Controls window ends the whole setup.
    widgetNamed<QPushButton>(controls(), QStringLiteral("Cancel"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(wizard.isOpen());
    EXPECT_FALSE(joysticks.isWatched(1));
}

TEST_F(PlayerSetupTest, StopInTheLoadingWindowLeadsBackToTheSettingsWithNothingHalfLoaded) {
    wizard.start();
    auto* settingsStep = qobject_cast<SettingsStep*>(wizard.frontStep());
    ASSERT_NE(settingsStep, nullptr);
    // A music folder is chosen through a stubbed folder dialog, instead of a playlist file.
    settingsStep->setFolderDialog([](QWidget*, const QString&) { return demoFolder(); });
    widgetNamed<QPushButton>(settingsStep, QStringLiteral("Choose a music folder"))->click();
    widgetNamed<QPushButton>(settingsStep, QStringLiteral("Next"))->click();
    step = qobject_cast<PlayerSetupStep*>(wizard.frontStep());
    ASSERT_NE(step, nullptr);
    option("One player")->click();
    name(QStringLiteral("Solo"));
    nextButton()->click();
    keys(QStringLiteral("asdf"));
    QPointer<LoadingWindow> loading = qobject_cast<LoadingWindow*>(wizard.frontStep());
    ASSERT_FALSE(loading.isNull());
    QPushButton* stop = widgetNamed<QPushButton>(loading, QStringLiteral("Stop"));
    EXPECT_TRUE(stop->isHidden()) << "nothing to stop before the load";
    // The load is driven tick by tick by hand; after two ticks the Stop button shows.
    loading->loadTick();
    loading->loadTick();
    EXPECT_FALSE(stop->isHidden()) << "the songs are being found or read";
    // Stop deletes the loading window and returns to the settings step, keeping the chosen folder
    // and the player already entered.
    stop->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(loading.isNull()) << "the loading window is gone, its walk and reading ended";
    EXPECT_EQ(wizard.frontStep(), settingsStep);
    EXPECT_EQ(setup().step(), QuizSetup::Step::Settings);
    EXPECT_EQ(settings().playlistPath, demoFolder()) << "the source stays chosen";
    EXPECT_EQ(settings().players(1).name, QStringLiteral("Solo")) << "and the players entered";
}
