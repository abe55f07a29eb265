/*
 * Checks the main window on a game fixture: the start-up order and its defaults, the layout, the
 * menus, the Wizard item in the idle look, the focus handling of the key catcher and the refusal
 * of window-manager close requests.
 */
#include "GameFixture.h"
#include "KeyCatcher.h"
#include "RemoveCloseMenuItem.h"
#include "TestFiles.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWindow>

class MainWindowTest : public GameFixture {};

TEST_F(MainWindowTest, StartUpShowsTheReleaseMessageBeforeTheWindowWithDefaultsSet) {
    // These owners are set to non-zero values first, so the zero check below proves Form_Load
    // resets them.
    gameState().kb2speler = 4;
    gameState().joy3speler = 2;
    bool windowShownEarly = true;
    bool pauseEnabled = false;
    int16_t answerTime = 0;
    bool closeRefusedAlready = false;
    // The answerer records the window's state at the moment the notice is shown. This proves the
    // window is still hidden, pause is enabled, the answer time is 20 and the close hint is
    // already gone before the user sees the message.
    messagebox::setAnswerer([&](const messagebox::Request& r) {
        boxes.append(r);
        windowShownEarly = form->isVisible();
        pauseEnabled = form->mnuPause->isEnabled();
        answerTime = gameState().antwoordtijd;
        closeRefusedAlready = !(form->windowFlags() & Qt::WindowCloseButtonHint);
        return true;
    });
    form->Form_Load();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, messagebox::Kind::Notice);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Velkora"));
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Velkora releaseV1.2 (mar 2007) - please visit "
                             "https://velkora.example.org/ to download "
                             "latest version\r\n\r\nGood luck and have fun\r\nThe Velkora-crew"));
    EXPECT_FALSE(windowShownEarly);
    EXPECT_TRUE(pauseEnabled);
    EXPECT_EQ(answerTime, 20);
    EXPECT_TRUE(closeRefusedAlready);

    const GameState& state = gameState();
    // Besides the device owners, the load sets the highest question number to 32000.
    EXPECT_EQ(state.maxvraagnummer, 32000);
    for (int16_t owner : {state.kb1speler, state.kb2speler, state.joy1speler, state.joy2speler,
                          state.joy3speler, state.kb1geantwoord, state.kb2geantwoord})
        EXPECT_EQ(owner, 0);
    EXPECT_TRUE(form->isIdleLook());
    EXPECT_TRUE(form->Frame1->isHidden());
    // In the idle look no timer runs, including the three one-millisecond Timer(j) timers.
    for (QTimer* timer : {form->tmrKlok, form->tmrdelay, form->tmrAntwoordenTonen, form->Timer(1),
                          form->Timer(2), form->Timer(3), form->tmrslider})
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
}

TEST_F(MainWindowTest, LayoutFollowsTheDesignInTwips) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velkora ~The Biggest Music Quiz~ SP"));
    EXPECT_EQ(form->client->size(), QSize(690, 503));
    EXPECT_EQ(form->Image5->geometry(), QRect(56, 96, 577, 232));
    EXPECT_EQ(form->keuze[2]->geometry(), QRect(40, 184, 425, 41));
    // Player columns are 112 pixels apart: player 5 is four steps right of player 1 (4·112 = 448).
    EXPECT_EQ(form->naam[4]->geometry(), QRect(152 + 448, 312, 89, 17));
    // The same 112-pixel step, three times (336), places player 4's score.
    EXPECT_EQ(form->score[3]->geometry(), QRect(168 + 336, 408, 65, 17));
    EXPECT_EQ(form->txtklok->text(), QStringLiteral("20"));
    EXPECT_EQ(form->txthoofd->text(), QStringLiteral("What artist/song?"));
    EXPECT_FALSE(form->txthoofd->isEnabled());
    // The key catcher sits below the client area, so it keeps focus and receives keys without ever
    // being seen.
    EXPECT_GE(form->Text1->y(), form->client->height()) << "the key catcher is never seen";
    EXPECT_TRUE(form->txtArtist1->isHidden());
    EXPECT_FALSE(form->naam[0]->isHidden());
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(form->naam[i]->isHidden());
        EXPECT_TRUE(form->bonus[i]->isHidden());
        EXPECT_TRUE(form->border[i]->isHidden());
    }
    EXPECT_EQ(form->tmrKlok->interval(), 1000);
    EXPECT_EQ(form->tmrdelay->interval(), 1000);
    EXPECT_EQ(form->tmrAntwoordenTonen->interval(), 20);
    for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(form->Timer(j)->interval(), 1);
    EXPECT_EQ(form->keuze[0]->accessibleName(), QStringLiteral("Answer 1"));
    EXPECT_EQ(form->Imaget[2]->accessibleName(), QStringLiteral("Player 3 picture"));
    EXPECT_EQ(form->slider1->accessibleName(), QStringLiteral("Volume"));
    // Fonts come through substitution, never by renaming in the code.
    EXPECT_EQ(form->txthoofd->font().family(), QStringLiteral("MS Sans Serif"));
    // The widget keeps the requested family name while the font actually resolved differs, showing
    // that substitution happens at the font level.
    EXPECT_NE(QFontInfo(form->txthoofd->font()).family(), QStringLiteral("MS Sans Serif"));
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsTicksAndUnavailableItems) {
    EXPECT_EQ(form->mnuFile->title(), QStringLiteral("&File"));
    EXPECT_EQ(form->mnuPause->text(), QStringLiteral("Pause"));
    EXPECT_EQ(form->mnuInfo->text(), QStringLiteral("&Info"));
    EXPECT_EQ(form->mnuExit->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(form->mnuEdit->title(), QStringLiteral("&Options"));
    EXPECT_EQ(form->mnuIntelligence->title(), QStringLiteral("&QUIZ Intelligence"));
    EXPECT_EQ(form->mnuWizard->text(), QStringLiteral("Wizard"));
    EXPECT_TRUE(form->mnuRandom->isChecked());
    // Triggering the ticked Random item leaves it ticked, so the mode can't be switched off by
    // clicking it again.
    form->mnuRandom->trigger();
    EXPECT_TRUE(form->mnuRandom->isChecked());
    for (QAction* item : {form->mnuyear, form->mnuGenre, form->mnuyeargenre}) {
        EXPECT_FALSE(item->isEnabled());
        EXPECT_TRUE(item->text().startsWith(QStringLiteral("Look for same")));
    }
    // The timer submenu itself is disabled, while its second item (index 1) carries the default
    // tick.
    EXPECT_FALSE(form->mnuTimer->menuAction()->isEnabled());
    EXPECT_TRUE(form->timerItems[1]->isChecked());
    EXPECT_EQ(form->timerItems[3]->text(), QStringLiteral("60 seconds"));
}

// In the idle look the Wizard item emits its request without asking anything, since no question is
// running.
TEST_F(MainWindowTest, WizardInTheIdleLookOpensSettingsWithoutAQuestion) {
    QSignalSpy settings(form.get(), &Form1::settingsRequested);
    form->mnuWizard_Click();
    EXPECT_EQ(settings.count(), 1);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(MainWindowTest, ClicksOnThePanelGiveTheKeysBackToTheKeyCatcher) {
    startGame(2);
    form->show();
    QWidget* targets[] = {form->keuze[0], form->keuze[3], form->naam[1], form->score[0],
                          form->txtklok};
    for (QWidget* target : targets) {
        // Focus is moved to the volume slider before each click, so the check proves the click
        // itself gave focus back to the key catcher.
        form->slider1->setFocus();
        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_EQ(form->focusWidget(), form->Text1) << target->accessibleName().toStdString();
    }
    // A typed answer key still answers after the click, and the key catcher never shows it.
    const QString key = gameState().spelers(1).knop(1);
    // Player 1's first answer key, typed into the catcher, must select answer 1 and leave the
    // catcher's text empty.
    QTest::keyClicks(form->Text1, key);
    EXPECT_EQ(gameState().spelers(1).gekozenantwoord, 1);
    EXPECT_TRUE(form->Text1->text().isEmpty());
}

TEST_F(MainWindowTest, CloseRequestsFromTheWindowManagerAreRefused) {
    form->Form_Load();
    form->show();
    EXPECT_FALSE(windowManagerClose(form.get()));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
    // Removing the close command again is harmless.
    RemoveCloseMenuItem(form.get());
    // A false return from windowManagerClose means the close was refused. The window must stay up
    // after the second removal as well.
    EXPECT_FALSE(windowManagerClose(form.get()));
    EXPECT_TRUE(form->isVisible());
}
