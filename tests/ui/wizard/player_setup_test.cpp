#include "Form2.h"
#include "Form3.h"
#include "Form6.h"
#include "GameModel.h"
#include "GameState.h"
#include "Joysticks.h"
#include "PhoneServer.h"
#include "RecordingPlayer.h"
#include "TestFiles.h"
#include "VirtualJoysticks.h"
#include "WindowHelpers.h"
#include "Wizard.h"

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

    Form3* open() {
        wizard.start();
        wizard.settingsStep()->cmdNext_Click();
        Form3* form = wizard.playerSetupStep();
        form->Form_Activate();
        return form;
    }
    const QuizSettings& settings() const { return wizard.settings(); }
    const SetupCounters& counters() const { return wizard.counters(); }
    int loadingWindows() const { return wizard.loadingWindow() ? 1 : 0; }
    static void name(Form3* form, const QString& text) {
        form->txtname->setText(text);
        form->Timer1_Timer();
    }
    static void keys(Form3* form, const QString& four) {
        Form6* assignment = form->assignmentWindow();
        ASSERT_NE(assignment, nullptr);
        for (const QChar c : four)
            assignment->Form_KeyPress(QString(c));
    }

    GameState state;
    RecordingPlayer player;
    GameModel model{state, player};
    QWidget mainWindow;
    Joysticks joysticks;
    Wizard wizard{mainWindow, model, joysticks};
};

TEST_F(PlayerSetupTest, WithoutJoysticksThePhonesStillSeatFivePlayers) {
    Form3* form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Player setup"));
    for (QRadioButton* joystick : {form->optjoy1, form->optjoy2, form->optjoy3})
        EXPECT_FALSE(joystick->isEnabled());
    EXPECT_TRUE(form->optphone->isEnabled());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(form->playerCount[static_cast<size_t>(i)]->isEnabled());
    EXPECT_TRUE(form->Frame3->isHidden());
    EXPECT_EQ(settings().aantalspelers, 1);
    EXPECT_EQ(settings().kb1speler, 1);
    delete form;
}

TEST_F(PlayerSetupTest, OneJoystickIsOfferedInItsSlotOnly) {
    VirtualJoysticks pads;
    pads.attach();
    Form3* form = open();
    EXPECT_TRUE(form->optjoy1->isEnabled());
    EXPECT_FALSE(form->optjoy2->isEnabled());
    EXPECT_FALSE(form->optjoy3->isEnabled());
    delete form;
}

TEST_F(PlayerSetupTest, TwoPlayersOnTheKeySetsFromCountToLoadingWindow) {
    // Owners left from an earlier game are cleared by a new setup.
    state.joy2speler = 4;
    state.kb2speler = 3;
    Form3* form = open();
    EXPECT_EQ(settings().joy2speler, 0);
    EXPECT_EQ(settings().kb2speler, 0);

    form->playerCount[1]->click();
    EXPECT_EQ(settings().aantalspelers, 2);
    EXPECT_FALSE(form->Frame3->isHidden());
    EXPECT_FALSE(form->cmdNext->isEnabled());
    name(form, QStringLiteral("A very long name indeed"));
    EXPECT_EQ(form->txtname->text().size(), 15);
    name(form, QStringLiteral(" "));
    EXPECT_TRUE(form->cmdNext->isEnabled()) << "a name of one blank is a name";
    name(form, QStringLiteral("Anna"));
    form->optFemale->click();
    form->cmdNext_Click();

    EXPECT_FALSE(form->Frame2->isEnabled());
    EXPECT_EQ(settings().spelers(1).spelernaam, QStringLiteral("Anna"));
    EXPECT_EQ(settings().spelers(1).geslacht, QStringLiteral("female"));
    EXPECT_EQ(settings().spelers(1).spelernummer, 1);
    EXPECT_EQ(counters().aantalkeyboards, 1);
    EXPECT_FALSE(form->optkeyb->isEnabled());
    EXPECT_FALSE(form->cmdNext->isEnabled())
        << "no second hand-over while the buttons are recorded";
    form->Timer1_Timer();
    EXPECT_FALSE(form->cmdNext->isEnabled());
    ASSERT_NE(form->assignmentWindow(), nullptr);
    EXPECT_EQ(form->assignmentWindow()->laatste, QStringLiteral("nee"));

    keys(form, QStringLiteral("qwer"));
    EXPECT_EQ(counters().huidigespeler, 2);
    EXPECT_EQ(form->Frame3->title(), QStringLiteral("Player 2:"));
    EXPECT_TRUE(form->optkeyb2->isChecked());
    EXPECT_EQ(form->huidigkeyboard, 2);
    EXPECT_EQ(settings().kb2speler, 2);
    EXPECT_EQ(settings().kb1speler, 1);
    EXPECT_TRUE(form->optFemale->isChecked()) << "the gender stays as the previous player set it";
    EXPECT_TRUE(form->txtname->text().isEmpty());

    name(form, QStringLiteral("Bert"));
    form->optMale->click();
    form->cmdNext_Click();
    EXPECT_EQ(counters().aantalkeyboards, 2);
    EXPECT_EQ(form->assignmentWindow()->laatste, QStringLiteral("ja"));
    keys(form, QStringLiteral("qwer")); // taken by player 1: ignored
    keys(form, QStringLiteral("uiop"));
    EXPECT_EQ(settings().spelers(2).knop4, QStringLiteral("p"));
    EXPECT_EQ(loadingWindows(), 1);
    EXPECT_EQ(settings().spelers(2).geslacht, QStringLiteral("male"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PlayerSetupTest, PlayerOnAJoystickOwnsOnlyThatDevice) {
    VirtualJoysticks pads;
    pads.attach();
    Form3* form = open();
    form->playerCount[1]->click();
    form->optjoy1->click();
    EXPECT_EQ(settings().joy1speler, 1);
    EXPECT_EQ(settings().kb1speler, 0) << "player 1 left key set 1 for the joystick";
    EXPECT_FALSE(form->optkeyb->isChecked());
    EXPECT_TRUE(form->optMale->isChecked()) << "the gender choice is a group of its own";
    EXPECT_EQ(form->huidigejoystick, 1);
    name(form, QStringLiteral("Jo"));
    form->cmdNext_Click();
    EXPECT_EQ(counters().aantalkeyboards, 0);
    EXPECT_TRUE(form->assignmentWindow()->Timer1->isActive());
    for (int b = 0; b < 4; ++b) {
        pads.press(0, b);
        form->assignmentWindow()->Timer1_Timer();
    }
    EXPECT_EQ(settings().spelers(1).knop4, QStringLiteral("3"));
    EXPECT_TRUE(form->optkeyb->isChecked()) << "player 2 is offered key set 1";
    EXPECT_EQ(settings().kb1speler, 2);
    EXPECT_FALSE(form->optjoy1->isEnabled());
    delete form;
}

TEST_F(PlayerSetupTest, ClosingTheAssignmentEarlyReturnsToTheSamePlayer) {
    Form3* form = open();
    form->playerCount[1]->click();
    name(form, QStringLiteral("Anna"));
    form->cmdNext_Click();
    Form6* assignment = form->assignmentWindow();
    assignment->show();
    assignment->Form_KeyPress(QStringLiteral("x"));
    EXPECT_TRUE(windowManagerClose(assignment));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->assignmentWindow(), nullptr);
    EXPECT_EQ(counters().huidigespeler, 1);
    EXPECT_EQ(counters().aantalkeyboards, 0);
    EXPECT_TRUE(form->optkeyb->isEnabled());
    EXPECT_TRUE(form->Timer1->isActive());
    form->Timer1_Timer();
    EXPECT_TRUE(form->cmdNext->isEnabled());
    form->cmdNext_Click();
    EXPECT_EQ(counters().aantalkeyboards, 1);
    keys(form, QStringLiteral("asdf"));
    EXPECT_EQ(counters().huidigespeler, 2);
    delete form;
}

TEST_F(PlayerSetupTest, LastPlayerClosingEarlyBringsTheSetupBack) {
    Form3* form = open();
    form->show();
    form->playerCount[0]->click();
    name(form, QStringLiteral("Solo"));
    form->cmdNext_Click();
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(form->assignmentWindow()->laatste, QStringLiteral("ja"));
    form->assignmentWindow()->show();
    windowManagerClose(form->assignmentWindow());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form->isHidden());
    EXPECT_EQ(form->txtname->text(), QStringLiteral("Solo"));
    form->Timer1_Timer();
    form->cmdNext_Click();
    keys(form, QStringLiteral("1234"));
    EXPECT_EQ(loadingWindows(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PlayerSetupTest, TheDeviceHandedOverStaysThePlayersWhileRecordingAndAfterAnEarlyClose) {
    Form3* form = open();
    form->playerCount[1]->click();
    name(form, QStringLiteral("Anna"));
    form->cmdNext_Click();
    EXPECT_FALSE(form->Frame3->isEnabled()) << "the player part is locked while recording";
    form->optkeyb2->click(); // a careless click on another device
    EXPECT_TRUE(form->optkeyb->isChecked());
    EXPECT_EQ(settings().kb1speler, 1);
    EXPECT_EQ(settings().kb2speler, 0);

    Form6* assignment = form->assignmentWindow();
    assignment->show();
    windowManagerClose(assignment);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form->Frame3->isEnabled());
    EXPECT_TRUE(form->optkeyb->isChecked());
    EXPECT_EQ(settings().kb1speler, 1);
    EXPECT_EQ(counters().aantalkeyboards, 0);

    // Handed over again: one key set owned, one counted, and the capture still works.
    form->Timer1_Timer();
    form->cmdNext_Click();
    EXPECT_EQ(counters().aantalkeyboards, 1);
    keys(form, QStringLiteral("asdf"));
    EXPECT_EQ(settings().spelers(1).knop4, QStringLiteral("f"));
    EXPECT_EQ(counters().huidigespeler, 2);
}

TEST_F(PlayerSetupTest, AJoystickUnpluggedAfterTheCountNeverStrandsTheSetup) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    Form3* form = open();
    form->playerCount[2]->click(); // three players: both key sets and the joystick
    name(form, QStringLiteral("A"));
    form->cmdNext_Click();
    keys(form, QStringLiteral("asdf"));
    name(form, QStringLiteral("B"));
    form->cmdNext_Click();
    pads.unplug(pad);
    keys(form, QStringLiteral("hjkl"));

    // Player 3's joystick is gone: the phone is offered instead.
    EXPECT_FALSE(form->optjoy1->isEnabled());
    EXPECT_TRUE(form->optphone->isChecked());
    name(form, QStringLiteral("C"));
    EXPECT_TRUE(form->cmdNext->isEnabled());
    EXPECT_TRUE(settings().usesPhone(3));
    EXPECT_EQ(settings().joy1speler, 0);
}

TEST_F(PlayerSetupTest, OneKeyboardAndFourPhonesSeatFivePlayers) {
    PhoneServer phones;
    phones.setAddress(QHostAddress::LocalHost);
    wizard.setPhoneServer(&phones);
    Form3* form = open();
    form->playerCount[4]->click();
    name(form, QStringLiteral("Keys"));
    form->cmdNext_Click();
    keys(form, QStringLiteral("asdf"));
    for (int p = 2; p <= 5; ++p) {
        form->optphone->click();
        name(form, QStringLiteral("Phone %1").arg(p));
        ASSERT_TRUE(form->cmdNext->isEnabled()) << p;
        form->cmdNext_Click();
        Form6* controls = wizard.controlsWindow();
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
        EXPECT_TRUE(controls->txtknop[0]->isHidden());
        for (int n = 1; n <= 4; ++n)
            controls->phonePressed(p, n);
        EXPECT_TRUE(form->optphone->isEnabled() || p == 5) << "the phone stays free";
    }
    EXPECT_EQ(loadingWindows(), 1);
    EXPECT_EQ(settings().kb1speler, 1);
    EXPECT_EQ(settings().kb2speler, 0);
    EXPECT_FALSE(settings().usesPhone(1));
    for (int p = 2; p <= 5; ++p) {
        EXPECT_TRUE(settings().usesPhone(p)) << p;
        EXPECT_EQ(settings().spelers(p).knop4, QStringLiteral("4"));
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
    Form3* form = open();
    form->playerCount[1]->click();
    form->optjoy1->click();
    name(form, QStringLiteral("Jo"));
    ASSERT_TRUE(form->cmdNext->isEnabled());
    pads.unplug(pad);
    form->Timer1_Timer();
    EXPECT_FALSE(form->optjoy1->isEnabled());
    EXPECT_TRUE(form->optkeyb->isChecked());
    EXPECT_EQ(settings().kb1speler, 1);
    EXPECT_EQ(settings().joy1speler, 0);
    EXPECT_TRUE(form->cmdNext->isEnabled());
}

TEST_F(PlayerSetupTest, APhoneSeatLastsOnlyWhileItsPlayerIsSetUp) {
    PhoneServer phones;
    phones.setAddress(QHostAddress::LocalHost);
    wizard.setPhoneServer(&phones);
    Form3* form = open();
    form->playerCount[0]->click();
    form->optphone->click();
    name(form, QStringLiteral("Pia"));
    form->cmdNext_Click();
    const QUrl first = phones.link(1);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(phones.isListening());
    // The Controls window closed early: the player may take another device, the link is dead.
    wizard.controlsWindow()->close();
    EXPECT_FALSE(phones.isSeated(1));
    EXPECT_FALSE(phones.isListening());
    form->cmdNext_Click();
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
