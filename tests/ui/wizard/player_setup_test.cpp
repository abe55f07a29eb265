#include "core/GameModel.h"
#include "core/GameState.h"
#include "platform/Joysticks.h"
#include "platform/PhoneServer.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VirtualJoysticks.h"
#include "tests/support/WindowHelpers.h"
#include "ui/wizard/ControlsWindow.h"
#include "ui/wizard/PlayerSetupStep.h"
#include "ui/wizard/SettingsStep.h"
#include "ui/wizard/Wizard.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The player setup step as the wizard opens it after the settings step.
class PlayerSetupTest : public ::testing::Test {
protected:
    void TearDown() override {
        joysticks.closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PlayerSetupStep* open() {
        wizard.start();
        wizard.settingsStep()->next();
        PlayerSetupStep* form = wizard.playerSetupStep();
        form->onActivated();
        return form;
    }
    const QuizSettings& settings() const { return wizard.settings(); }
    const SetupCounters& counters() const { return wizard.counters(); }
    int loadingWindows() const { return wizard.loadingWindow() ? 1 : 0; }
    static void name(PlayerSetupStep* form, const QString& text) {
        form->nameBox->setText(text);
        form->Timer1_Timer();
    }
    static void keys(PlayerSetupStep* form, const QString& four) {
        ControlsWindow* assignment = form->assignmentWindow();
        ASSERT_NE(assignment, nullptr);
        for (const QChar c : four)
            assignment->takeCharacter(QString(c));
    }

    GameState state;
    RecordingPlayer player;
    GameModel model{state, player};
    QWidget mainWindow;
    Joysticks joysticks;
    Wizard wizard{mainWindow, model, joysticks};
};

TEST_F(PlayerSetupTest, WithoutJoysticksThePhonesStillSeatFivePlayers) {
    PlayerSetupStep* form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Player setup"));
    for (QRadioButton* joystick :
         {form->joystick1Option, form->joystick2Option, form->joystick3Option})
        EXPECT_FALSE(joystick->isEnabled());
    EXPECT_TRUE(form->phoneOption->isEnabled());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(form->playerCount[static_cast<size_t>(i)]->isEnabled());
    EXPECT_TRUE(form->Frame3->isHidden());
    EXPECT_EQ(settings().playerCount, 1);
    EXPECT_EQ(settings().keySet1Owner, 1);
    delete form;
}

TEST_F(PlayerSetupTest, OneJoystickIsOfferedInItsSlotOnly) {
    VirtualJoysticks pads;
    pads.attach();
    PlayerSetupStep* form = open();
    EXPECT_TRUE(form->joystick1Option->isEnabled());
    EXPECT_FALSE(form->joystick2Option->isEnabled());
    EXPECT_FALSE(form->joystick3Option->isEnabled());
    delete form;
}

TEST_F(PlayerSetupTest, TwoPlayersOnTheKeySetsFromCountToLoadingWindow) {
    // Owners left from an earlier game are cleared by a new setup.
    state.joystick2Owner = 4;
    state.keySet2Owner = 3;
    PlayerSetupStep* form = open();
    EXPECT_EQ(settings().joystick2Owner, 0);
    EXPECT_EQ(settings().keySet2Owner, 0);

    form->playerCount[1]->click();
    EXPECT_EQ(settings().playerCount, 2);
    EXPECT_FALSE(form->Frame3->isHidden());
    EXPECT_FALSE(form->nextButton->isEnabled());
    name(form, QStringLiteral("A very long name indeed"));
    EXPECT_EQ(form->nameBox->text().size(), 15);
    name(form, QStringLiteral(" "));
    EXPECT_TRUE(form->nextButton->isEnabled()) << "a name of one blank is a name";
    name(form, QStringLiteral("Anna"));
    form->femaleOption->click();
    form->next();

    EXPECT_FALSE(form->Frame2->isEnabled());
    EXPECT_EQ(settings().players(1).name, QStringLiteral("Anna"));
    EXPECT_EQ(settings().players(1).gender, QStringLiteral("female"));
    EXPECT_EQ(settings().players(1).number, 1);
    EXPECT_EQ(counters().keySetPlayers, 1);
    EXPECT_FALSE(form->keySet1Option->isEnabled());
    EXPECT_FALSE(form->nextButton->isEnabled())
        << "no second hand-over while the buttons are recorded";
    form->Timer1_Timer();
    EXPECT_FALSE(form->nextButton->isEnabled());
    ASSERT_NE(form->assignmentWindow(), nullptr);
    EXPECT_EQ(form->assignmentWindow()->laatste, QStringLiteral("nee"));

    keys(form, QStringLiteral("qwer"));
    EXPECT_EQ(counters().currentPlayer, 2);
    EXPECT_EQ(form->Frame3->title(), QStringLiteral("Player 2:"));
    EXPECT_TRUE(form->keySet2Option->isChecked());
    EXPECT_EQ(form->currentKeySet, 2);
    EXPECT_EQ(settings().keySet2Owner, 2);
    EXPECT_EQ(settings().keySet1Owner, 1);
    EXPECT_TRUE(form->femaleOption->isChecked())
        << "the gender stays as the previous player set it";
    EXPECT_TRUE(form->nameBox->text().isEmpty());

    name(form, QStringLiteral("Bert"));
    form->maleOption->click();
    form->next();
    EXPECT_EQ(counters().keySetPlayers, 2);
    EXPECT_EQ(form->assignmentWindow()->laatste, QStringLiteral("ja"));
    keys(form, QStringLiteral("qwer")); // taken by player 1: ignored
    keys(form, QStringLiteral("uiop"));
    EXPECT_EQ(settings().players(2).knop4, QStringLiteral("p"));
    EXPECT_EQ(loadingWindows(), 1);
    EXPECT_EQ(settings().players(2).gender, QStringLiteral("male"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PlayerSetupTest, PlayerOnAJoystickOwnsOnlyThatDevice) {
    VirtualJoysticks pads;
    pads.attach();
    PlayerSetupStep* form = open();
    form->playerCount[1]->click();
    form->joystick1Option->click();
    EXPECT_EQ(settings().joystick1Owner, 1);
    EXPECT_EQ(settings().keySet1Owner, 0) << "player 1 left key set 1 for the joystick";
    EXPECT_FALSE(form->keySet1Option->isChecked());
    EXPECT_TRUE(form->maleOption->isChecked()) << "the gender choice is a group of its own";
    EXPECT_EQ(form->currentJoystick, 1);
    name(form, QStringLiteral("Jo"));
    form->next();
    EXPECT_EQ(counters().keySetPlayers, 0);
    EXPECT_TRUE(form->assignmentWindow()->Timer1->isActive());
    for (int b = 0; b < 4; ++b) {
        pads.press(0, b);
        form->assignmentWindow()->Timer1_Timer();
    }
    EXPECT_EQ(settings().players(1).knop4, QStringLiteral("3"));
    EXPECT_TRUE(form->keySet1Option->isChecked()) << "player 2 is offered key set 1";
    EXPECT_EQ(settings().keySet1Owner, 2);
    EXPECT_FALSE(form->joystick1Option->isEnabled());
    delete form;
}

TEST_F(PlayerSetupTest, ClosingTheAssignmentEarlyReturnsToTheSamePlayer) {
    PlayerSetupStep* form = open();
    form->playerCount[1]->click();
    name(form, QStringLiteral("Anna"));
    form->next();
    ControlsWindow* assignment = form->assignmentWindow();
    assignment->show();
    assignment->takeCharacter(QStringLiteral("x"));
    EXPECT_TRUE(windowManagerClose(assignment));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->assignmentWindow(), nullptr);
    EXPECT_EQ(counters().currentPlayer, 1);
    EXPECT_EQ(counters().keySetPlayers, 0);
    EXPECT_TRUE(form->keySet1Option->isEnabled());
    EXPECT_TRUE(form->Timer1->isActive());
    form->Timer1_Timer();
    EXPECT_TRUE(form->nextButton->isEnabled());
    form->next();
    EXPECT_EQ(counters().keySetPlayers, 1);
    keys(form, QStringLiteral("asdf"));
    EXPECT_EQ(counters().currentPlayer, 2);
    delete form;
}

TEST_F(PlayerSetupTest, LastPlayerClosingEarlyBringsTheSetupBack) {
    PlayerSetupStep* form = open();
    form->show();
    form->playerCount[0]->click();
    name(form, QStringLiteral("Solo"));
    form->next();
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(form->assignmentWindow()->laatste, QStringLiteral("ja"));
    form->assignmentWindow()->show();
    windowManagerClose(form->assignmentWindow());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form->isHidden());
    EXPECT_EQ(form->nameBox->text(), QStringLiteral("Solo"));
    form->Timer1_Timer();
    form->next();
    keys(form, QStringLiteral("1234"));
    EXPECT_EQ(loadingWindows(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PlayerSetupTest, TheDeviceHandedOverStaysThePlayersWhileRecordingAndAfterAnEarlyClose) {
    PlayerSetupStep* form = open();
    form->playerCount[1]->click();
    name(form, QStringLiteral("Anna"));
    form->next();
    EXPECT_FALSE(form->Frame3->isEnabled()) << "the player part is locked while recording";
    form->keySet2Option->click(); // a careless click on another device
    EXPECT_TRUE(form->keySet1Option->isChecked());
    EXPECT_EQ(settings().keySet1Owner, 1);
    EXPECT_EQ(settings().keySet2Owner, 0);

    ControlsWindow* assignment = form->assignmentWindow();
    assignment->show();
    windowManagerClose(assignment);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form->Frame3->isEnabled());
    EXPECT_TRUE(form->keySet1Option->isChecked());
    EXPECT_EQ(settings().keySet1Owner, 1);
    EXPECT_EQ(counters().keySetPlayers, 0);

    // Handed over again: one key set owned, one counted, and the capture still works.
    form->Timer1_Timer();
    form->next();
    EXPECT_EQ(counters().keySetPlayers, 1);
    keys(form, QStringLiteral("asdf"));
    EXPECT_EQ(settings().players(1).knop4, QStringLiteral("f"));
    EXPECT_EQ(counters().currentPlayer, 2);
}

TEST_F(PlayerSetupTest, AJoystickUnpluggedAfterTheCountNeverStrandsTheSetup) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    PlayerSetupStep* form = open();
    form->playerCount[2]->click(); // three players: both key sets and the joystick
    name(form, QStringLiteral("A"));
    form->next();
    keys(form, QStringLiteral("asdf"));
    name(form, QStringLiteral("B"));
    form->next();
    pads.unplug(pad);
    keys(form, QStringLiteral("hjkl"));

    // Player 3's joystick is gone: the phone is offered instead.
    EXPECT_FALSE(form->joystick1Option->isEnabled());
    EXPECT_TRUE(form->phoneOption->isChecked());
    name(form, QStringLiteral("C"));
    EXPECT_TRUE(form->nextButton->isEnabled());
    EXPECT_TRUE(settings().usesPhone(3));
    EXPECT_EQ(settings().joystick1Owner, 0);
}

TEST_F(PlayerSetupTest, OneKeyboardAndFourPhonesSeatFivePlayers) {
    PhoneServer phones;
    phones.setAddress(QHostAddress::LocalHost);
    wizard.setPhoneServer(&phones);
    PlayerSetupStep* form = open();
    form->playerCount[4]->click();
    name(form, QStringLiteral("Keys"));
    form->next();
    keys(form, QStringLiteral("asdf"));
    for (int p = 2; p <= 5; ++p) {
        form->phoneOption->click();
        name(form, QStringLiteral("Phone %1").arg(p));
        ASSERT_TRUE(form->nextButton->isEnabled()) << p;
        form->next();
        ControlsWindow* controls = wizard.controlsWindow();
        ASSERT_NE(controls, nullptr);
        ASSERT_TRUE(controls->phoneMode());
        const QUrl link(controls->phoneLink->text());
        EXPECT_EQ(link.host(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(link, phones.link(p));
        EXPECT_TRUE(link.path().startsWith(QStringLiteral("/p/")));
        EXPECT_FALSE(controls->qrCode->pixmap().isNull());
        // Presses out of turn, and other players' presses, confirm nothing.
        controls->phonePressed(p, 2);
        controls->phonePressed(p == 2 ? 3 : 2, 1);
        EXPECT_TRUE(controls->inputBoxes[0]->isHidden());
        for (int n = 1; n <= 4; ++n)
            controls->phonePressed(p, n);
        EXPECT_TRUE(form->phoneOption->isEnabled() || p == 5) << "the phone stays free";
    }
    EXPECT_EQ(loadingWindows(), 1);
    EXPECT_EQ(settings().keySet1Owner, 1);
    EXPECT_EQ(settings().keySet2Owner, 0);
    EXPECT_FALSE(settings().usesPhone(1));
    for (int p = 2; p <= 5; ++p) {
        EXPECT_TRUE(settings().usesPhone(p)) << p;
        EXPECT_EQ(settings().players(p).knop4, QStringLiteral("4"));
    }
    // Five links, five different tokens.
    QSet<QString> tokens;
    for (int p = 2; p <= 5; ++p)
        tokens.insert(phones.link(p).path());
    EXPECT_EQ(tokens.size(), 4);
    EXPECT_TRUE(phones.isListening());
    wizard.loadingWindow()->close();
}

TEST_F(PlayerSetupTest, AJoystickUnpluggedWhileChosenGivesWayToAFreeDevice) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    PlayerSetupStep* form = open();
    form->playerCount[1]->click();
    form->joystick1Option->click();
    name(form, QStringLiteral("Jo"));
    ASSERT_TRUE(form->nextButton->isEnabled());
    pads.unplug(pad);
    form->Timer1_Timer();
    EXPECT_FALSE(form->joystick1Option->isEnabled());
    EXPECT_TRUE(form->keySet1Option->isChecked());
    EXPECT_EQ(settings().keySet1Owner, 1);
    EXPECT_EQ(settings().joystick1Owner, 0);
    EXPECT_TRUE(form->nextButton->isEnabled());
}

TEST_F(PlayerSetupTest, APhoneSeatLastsOnlyWhileItsPlayerIsSetUp) {
    PhoneServer phones;
    phones.setAddress(QHostAddress::LocalHost);
    wizard.setPhoneServer(&phones);
    PlayerSetupStep* form = open();
    form->playerCount[0]->click();
    form->phoneOption->click();
    name(form, QStringLiteral("Pia"));
    form->next();
    const QUrl first = phones.link(1);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(phones.isListening());
    // The Controls window closed early: the player may take another device, the link is dead.
    wizard.controlsWindow()->close();
    EXPECT_FALSE(phones.isSeated(1));
    EXPECT_FALSE(phones.isListening());
    form->next();
    ASSERT_TRUE(phones.isSeated(1));
    EXPECT_NE(phones.link(1), first) << "a fresh token";
    // The phone confirms; the loading window closed without Start! ends the setup and the server.
    for (int n = 1; n <= 4; ++n)
        wizard.controlsWindow()->phonePressed(1, n);
    ASSERT_EQ(loadingWindows(), 1);
    EXPECT_TRUE(phones.isListening()) << "the seat waits for the game";
    wizard.loadingWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_FALSE(wizard.isOpen());
    EXPECT_FALSE(phones.isListening()) << "an abandoned setup stops the server";
}
