/*
 * Checks the main window in its windowed design. It covers start-up before the window shows, the
 * fixed layout and menus, and keys returning to the hidden key catcher. It also covers the clock,
 * the secret answers and their reveal, pausing, the wizard's prompt, the volume slider, and the
 * answer choice and song options kept in the settings. Further tests cover the rejoin panel for
 * phones and the podium at a game's end. Each test drives the model directly or through the
 * fixture's helpers, then reads widgets by name, palette, accessible text or drawn pixels. Tests
 * that change stored settings remove those keys so runs do not depend on one another.
 */
#include "core/Teams.h"
#include "platform/QrCode.h"
#include "resources/Artwork.h"
#include "tests/support/QuizFixture.h"
#include "tests/support/TestFiles.h"
#include "ui/common/CloseButton.h"
#include "ui/common/Colours.h"
#include "ui/main/AnswerFrame.h"
#include "ui/main/KeyCatcher.h"
#include "ui/main/RejoinPanel.h"
#include "ui/wizard/SettingsStep.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWebSocket>

#include <QWindow>
#include <cmath>

namespace {

// Palette Base is the colour an edit box fills its background with. Comparing it with the
// application's Base shows whether a box is highlighted.
QColor background(const QLineEdit* box) {
    return box->palette().color(QPalette::Base);
}
// The application palette's Base, the colour of a box that carries no highlight.
QColor normalBackground() {
    return QApplication::palette().color(QPalette::Base);
}

} // namespace

class MainWindowTest : public QuizFixture {
protected:
    QAction* pauseItem() const { return item({QStringLiteral("File"), QStringLiteral("Pause")}); }
    QAction* option(const QString& caption) const {
        return item({QStringLiteral("Options"), caption});
    }
    // Actions are found by the captions leading to them from the menu bar.
    QAction* intelligence(const QString& caption) const {
        return item({QStringLiteral("Options"), QStringLiteral("QUIZ Intelligence"), caption});
    }
    QAction* randomItem() const { return intelligence(QStringLiteral("Random")); }
    QAction* sameYearItem() const { return intelligence(QStringLiteral("Look for same year")); }
    QAction* sameGenreItem() const { return intelligence(QStringLiteral("Look for same genre")); }
    QAction* sameYearAndGenreItem() const {
        return intelligence(QStringLiteral("Look for same year and genre"));
    }
    QAction* noSongTwiceItem() const { return option(QStringLiteral("No song twice in a game")); }
    QAction* startSomewhereItem() const {
        return option(QStringLiteral("Start somewhere in the song"));
    }
    // The timer that hands keyboard focus from the volume slider back to the key catcher, found by
    // object name.
    QTimer* volumeFocusTimer() const {
        return form->findChild<QTimer*>(QStringLiteral("volumeFocusTimer"));
    }
};

TEST_F(MainWindowTest, StartUpShowsTheReleaseMessageBeforeTheWindowWithDefaultsSet) {
    // Devices owned in an earlier run of the state are nobody's after the start.
    GameFixture::players(state(), 5);
    // The answerer runs while the notice is up, so these flags record the window's state at that
    // moment rather than after startUp returns.
    bool windowShownEarly = true;
    bool pauseEnabled = false;
    int answerTime = 0;
    bool closeRefusedAlready = false;
    messagebox::setAnswerer([&](const messagebox::Request& r) {
        boxes.append(r);
        windowShownEarly = form->isVisible();
        pauseEnabled = pauseItem()->isEnabled();
        answerTime = state().secondsToAnswer;
        // The close button hint already gone shows that closing is refused before the notice
        // appears.
        closeRefusedAlready = !(form->windowFlags() & Qt::WindowCloseButtonHint);
        return true;
    });
    form->startUp();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, messagebox::Kind::Notice);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Velkora"));
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Velkora releaseV1.2 (mar 2007) - please visit "
                             "https://velkora.example.org/ to download "
                             "latest version\r\n\r\nGood luck and have fun\r\nThe Velkora-crew"));
    // The notice comes before the window shows, with Pause already enabled and the 20-second
    // default answer time in place.
    EXPECT_FALSE(windowShownEarly);
    EXPECT_TRUE(pauseEnabled);
    EXPECT_EQ(answerTime, 20);
    EXPECT_TRUE(closeRefusedAlready);

    const GameState& s = state();
    // Every input device is unowned after start-up, even though five players were set up
    // beforehand.
    for (const InputDevice device : allInputDevices)
        EXPECT_EQ(s.ownerOf(device), 0) << static_cast<int>(device);
    EXPECT_FALSE(quiz->keySets.hasAnswered(1));
    EXPECT_FALSE(quiz->keySets.hasAnswered(2));
    EXPECT_TRUE(form->isIdleLook());
    EXPECT_TRUE(gamePanel()->isHidden());
    EXPECT_FALSE(model->clockRunning());
    EXPECT_FALSE(model->revealDelayRunning());
    EXPECT_FALSE(volumeFocusTimer()->isActive());
    // Joystick pads 1 to 3 may not answer while no game runs.
    for (int j = 1; j <= 3; ++j)
        EXPECT_FALSE(quiz->joystickPads.mayAnswer(j)) << j;
}

TEST_F(MainWindowTest, LayoutPutsEveryPartWhereTheWindowIsDesignedToHaveIt) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velkora ~The Biggest Music Quiz~ SP"));
    EXPECT_EQ(widgetNamed(form, QStringLiteral("client"))->size(), QSize(690, 503));
    // Design coordinates in the 690x503 client. Player slots stand 112 pixels apart, so slot 4's
    // name is at 152 + 4 x 112 = 600 and slot 3's score is at 168 + 3 x 112 = 504.
    EXPECT_EQ(widgetNamed(form, QStringLiteral("bigLogo"))->geometry(), QRect(56, 96, 577, 232));
    EXPECT_EQ(answerBox(2)->geometry(), QRect(40, 184, 425, 41));
    EXPECT_EQ(nameBox(4)->geometry(), QRect(152 + 448, 312, 89, 17));
    EXPECT_EQ(scoreBox(3)->geometry(), QRect(168 + 336, 408, 65, 17));
    EXPECT_EQ(clockBox()->text(), QStringLiteral("20"));
    EXPECT_EQ(questionBox()->text(), QStringLiteral("What artist/song?"));
    EXPECT_FALSE(questionBox()->isEnabled());
    // Placed at or below the client's bottom edge, the key catcher keeps focus without ever
    // showing typed keys.
    EXPECT_GE(keyCatcher()->y(), widgetNamed(form, QStringLiteral("client"))->height())
        << "the key catcher is never seen";
    EXPECT_FALSE(nameBox(0)->isHidden());
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(nameBox(i)->isHidden());
        EXPECT_TRUE(pointsBox(i)->isHidden());
        EXPECT_TRUE(answerFrame(i)->isHidden());
    }
    EXPECT_EQ(answerBox(0)->accessibleName(), QStringLiteral("Answer 1"));
    EXPECT_EQ(picture(2)->accessibleName(), QStringLiteral("Player 3 picture"));
    EXPECT_EQ(volumeSlider()->accessibleName(), QStringLiteral("Volume"));
    // Fonts come through substitution, never by renaming in the code.
    EXPECT_EQ(questionBox()->font().family(), QStringLiteral("MS Sans Serif"));
    // QFontInfo reports the family the font actually resolved to; the requested family is left as
    // designed.
    EXPECT_NE(QFontInfo(questionBox()->font()).family(), QStringLiteral("MS Sans Serif"));
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsTicksAndUnavailableItems) {
    // The menu bar as the design has it, mnemonics included.
    QStringList captions;
    // Top-level captions are listed flat and entries are indented by two spaces, so one list
    // comparison checks both order and nesting.
    for (QAction* top : form->menuBar()->actions()) {
        captions.append(top->text());
        if (top->menu()) {
            for (QAction* entry : top->menu()->actions())
                captions.append(QStringLiteral("  ") + entry->text());
        }
    }
    EXPECT_EQ(
        captions.mid(0, 10),
        (QStringList{QStringLiteral("&File"), QStringLiteral("  Pause"), QStringLiteral("  &Info"),
                     QStringLiteral("  E&xit"), QStringLiteral("  &Hall of fame"),
                     QStringLiteral("&Options"), QStringLiteral("  &QUIZ Intelligence"),
                     QStringLiteral("  Timer"), QStringLiteral("  No song twice in a game"),
                     QStringLiteral("  Start somewhere in the song")}));
    // The last top-level action has no menu, so its caption closes the list.
    EXPECT_EQ(captions.last(), QStringLiteral("Wizard"));
    EXPECT_TRUE(randomItem()->isChecked());
    // Triggering the ticked Random item leaves it ticked.
    randomItem()->trigger();
    EXPECT_TRUE(randomItem()->isChecked());
    // With no playlist there is nothing to match on, so the three look-for items start disabled.
    for (QAction* item : {sameYearItem(), sameGenreItem(), sameYearAndGenreItem()}) {
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isEnabled());
    }
    // The Timer submenu is disabled in the idle look. Of its four entries, the second is ticked
    // and the fourth is the 60-second one.
    EXPECT_FALSE(option(QStringLiteral("Timer"))->isEnabled());
    const QList<QAction*> timerItems = option(QStringLiteral("Timer"))->menu()->actions();
    ASSERT_EQ(timerItems.size(), 4);
    EXPECT_TRUE(timerItems[1]->isChecked());
    EXPECT_EQ(timerItems[3]->text(), QStringLiteral("60 seconds"));
}

TEST_F(MainWindowTest, WizardInTheIdleLookOpensSettingsWithoutAQuestion) {
    // No message box is expected because no game is running to abandon.
    QSignalSpy settings(form, &MainWindow::settingsRequested);
    form->openWizard();
    EXPECT_EQ(settings.count(), 1);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(MainWindowTest, ClicksOnThePanelGiveTheKeysBackToTheKeyCatcher) {
    startGame(2);
    form->show();
    // Focus is put on the slider before each click, so a pass proves the click moved focus rather
    // than finding it already there.
    QWidget* targets[] = {answerBox(0), answerBox(3), nameBox(1), scoreBox(0), clockBox()};
    for (QWidget* target : targets) {
        volumeSlider()->setFocus();
        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_EQ(form->focusWidget(), keyCatcher()) << target->accessibleName().toStdString();
    }
    // A typed answer key still answers after the click, and the key catcher never shows it.
    const QString key = state().players(1).button(1);
    // The player's first answer button is typed as text. answerOf(1) becoming 1 shows it reached
    // the model, and the empty text shows the catcher does not keep what it receives.
    QTest::keyClicks(keyCatcher(), key);
    EXPECT_EQ(model->answerOf(1), 1);
    EXPECT_TRUE(keyCatcher()->text().isEmpty());
}

TEST_F(MainWindowTest, CloseRequestsFromTheWindowManagerAreRefused) {
    form->startUp();
    form->show();
    // false means the close request was refused, so the window stays visible.
    EXPECT_FALSE(windowManagerClose(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
    // Only the close hint is removed; minimize and maximize stay.
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint) << "minimize stays";
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint) << "maximize stays";
    // Removing the close command again is harmless.
    removeCloseButton(form);
    EXPECT_FALSE(windowManagerClose(form));
    EXPECT_TRUE(form->isVisible());
}

// The window shows what the model says: the game start, the clock, the secret answers, the
// reveal and its clearing.
TEST_F(MainWindowTest, GameStartShowsThePlayersAndQuestionOne) {
    // Two players, fifty questions and twenty seconds to answer.
    startGame(2, 50, 20);
    EXPECT_FALSE(form->isIdleLook());
    EXPECT_EQ(questionBox()->text(), QStringLiteral("1 ~ What artist/song?"));
    EXPECT_EQ(clockBox()->text(), QStringLiteral("20"));
    EXPECT_TRUE(pauseItem()->isEnabled());
    EXPECT_FALSE(pauseItem()->isChecked());
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(answerBox(slot)->text(), model->answers()[static_cast<size_t>(slot)]);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(nameBox(i)->text(), QStringLiteral("P%1").arg(i + 1));
        EXPECT_FALSE(nameBox(i)->isHidden());
        EXPECT_EQ(scoreBox(i)->text(), QStringLiteral("0"));
    }
    const QSize size = picture(0)->size();
    // Players 1 and 2 get the two default pictures, compared pixel for pixel with a fresh render
    // at the label's size.
    EXPECT_EQ(picture(0)->pixmap().toImage(),
              artwork::render(QStringLiteral("man.svg"), size).toImage());
    EXPECT_EQ(picture(1)->pixmap().toImage(),
              artwork::render(QStringLiteral("woman.svg"), size).toImage());
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(nameBox(i)->isHidden());
}

namespace {
// Relative luminance of an sRGB colour. Each channel is linearised, then weighted by 0.2126,
// 0.7152 and 0.0722.
double luminance(const QColor& c) {
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
// The lighter luminance over the darker, each plus 0.05. White against black gives 1.05 / 0.05 =
// 21, and two equal colours give 1.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

// From the drawn pixels: each answer's digit and frame shows its own colour, and something of it
// (its outline) stands out from the white around it at 3:1 at least, as large text must.
TEST_F(MainWindowTest, AnswerDigitsAndFramesStandOutFromTheWhiteInTheirColours) {
    startGame(4, 50, 20);
    // Player p answers p, so answers 1 to 4 each get a frame.
    for (int p = 1; p <= 4; ++p)
        model->submitAnswer(p, p); // the fourth reveals: a frame of every colour
    form->show();
    // Only the frame's own band counts: the picture inside it and the badge have dark pixels
    // of their own.
    const auto inBand = [](const QImage& image, int x, int y) {
        // Sizes scale with the image's height against 65 pixels. At height 65 the band is 6 pixels
        // deep and the badge is a top-right square of 18; at height 130 both double.
        const double unit = image.height() / 65.0;
        const bool inBadge = x >= image.width() - 18 * unit && y < 18 * unit;
        const int band = qRound(6 * unit);
        const bool nearEdge =
            x < band || y < band || x >= image.width() - band || y >= image.height() - band;
        return nearEdge && !inBadge;
    };
    const auto measure = [&](QWidget* widget, int answer, const char* what, bool frame) {
        SCOPED_TRACE(std::string(what) + " " + std::to_string(answer));
        ASSERT_NE(widget, nullptr);
        ASSERT_FALSE(widget->isHidden());
        // Grabbed from the form rather than the widget, so anything drawn over the widget is
        // included in the picture.
        const QImage image =
            form->grab(QRect(widget->mapTo(form, QPoint(0, 0)), widget->size())).toImage();
        const QColor own = colourFromWord(colours::forAnswer(answer));
        // Starts at 1, the lowest possible ratio, and keeps the highest ratio found among the
        // counted pixels.
        double best = 1;
        int inOwnColour = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (frame && !inBand(image, x, y))
                    continue;
                const QColor c = image.pixelColor(x, y);
                best = std::max(best, contrast(c, Qt::white));
                // A pixel counts as the answer's own colour when its three channel differences add
                // up to less than 30.
                if (std::abs(c.red() - own.red()) + std::abs(c.green() - own.green()) +
                        std::abs(c.blue() - own.blue()) <
                    30)
                    ++inOwnColour;
            }
        }
        // One pixel at 3:1 is enough to pass, while more than ten pixels must still carry the
        // colour itself.
        EXPECT_GE(best, 3.0);
        EXPECT_GT(inOwnColour, 10) << "the colour is kept";
    };
    for (int answer = 1; answer <= 4; ++answer) {
        measure(widgetNamed(form, QStringLiteral("Answer %1 number").arg(answer)), answer, "digit",
                false);
        measure(answerFrame(answer - 1), answer, "frame", true);
    }
}

TEST_F(MainWindowTest, ClockTurnsRedForItsLastFiveSeconds) {
    // Ten seconds: four ticks leave 6 on a normal background, and the fifth leaves 5 with the box
    // turned red.
    startGame(1, 50, 10);
    for (int i = 0; i < 4; ++i)
        model->clockTick();
    EXPECT_EQ(clockBox()->text(), QStringLiteral("6"));
    EXPECT_EQ(background(clockBox()), normalBackground());
    model->clockTick();
    EXPECT_EQ(clockBox()->text(), QStringLiteral("5"));
    EXPECT_EQ(background(clockBox()), colourFromWord(colours::red));
}

TEST_F(MainWindowTest, AnswersStaySecretThenTheRevealFramesScoresAndClears) {
    startGame(2, 50, 20);
    model->clockTick();
    model->clockTick(); // 18 left
    // Looks up the answered mark of slot i, counted from zero.
    const auto answeredMark = [this](int i) {
        return box(QStringLiteral("Player %1 answered").arg(i + 1));
    };
    EXPECT_TRUE(answeredMark(0)->isHidden());
    // A press before the reveal shows only that the player answered.
    key(1, rightAnswer());
    EXPECT_TRUE(answerFrame(0)->isHidden()) << "answers stay secret until the reveal";
    // The room sees who has answered, not what.
    EXPECT_FALSE(answeredMark(0)->isHidden());
    EXPECT_TRUE(answeredMark(1)->isHidden());
    // The mark's text never contains the chosen number.
    EXPECT_FALSE(answeredMark(0)->text().contains(QString::number(rightAnswer())));
    EXPECT_TRUE(answeredMark(0)->geometry().intersects(answerFrame(0)->geometry()))
        << "on the player's own tile";
    EXPECT_FALSE(answeredMark(0)->geometry().intersects(answerFrame(1)->geometry()));
    // The second of two answers starts the reveal at once, and the answered marks go.
    key(2, wrongAnswer());
    EXPECT_TRUE(answeredMark(0)->isHidden() && answeredMark(1)->isHidden())
        << "at the reveal the frames tell";

    // Pause is unavailable while the reveal runs.
    EXPECT_FALSE(pauseItem()->isEnabled());
    // A right answer with 18 seconds left scores 18, so the score reads 18 and the points box +18.
    EXPECT_EQ(scoreBox(0)->text(), QStringLiteral("18"));
    EXPECT_EQ(pointsBox(0)->text(), QStringLiteral("+18"));
    EXPECT_FALSE(pointsBox(0)->isHidden());
    EXPECT_FALSE(answerFrame(0)->isHidden());
    EXPECT_EQ(answerFrame(0)->borderColor(), colours::forAnswer(rightAnswer()));
    EXPECT_EQ(answerFrame(0)->answerNumber(), rightAnswer());
    // The wrong answer is framed in its colour but scores nothing.
    EXPECT_FALSE(answerFrame(1)->isHidden());
    EXPECT_EQ(answerFrame(1)->borderColor(), colours::forAnswer(wrongAnswer()));
    EXPECT_TRUE(pointsBox(1)->isHidden());
    EXPECT_EQ(scoreBox(1)->text(), QStringLiteral("0"));
    QLineEdit* right = answerBox(rightAnswer() - 1);
    // The right answer's box turns light green and is described for screen readers.
    EXPECT_EQ(background(right), colourFromWord(colours::lightGreen));
    EXPECT_EQ(right->accessibleDescription(), QStringLiteral("right answer"));
    EXPECT_EQ(picture(0)->accessibleDescription(), QStringLiteral("answer %1").arg(rightAnswer()));
    EXPECT_EQ(picture(1)->accessibleDescription(), QStringLiteral("answer %1").arg(wrongAnswer()));

    // After the reveal delay question 2 opens. The clock is back at 20, the frames are hidden with
    // black borders, and highlights and descriptions are cleared, while the scores are kept.
    finishDelay();
    EXPECT_EQ(questionBox()->text(), QStringLiteral("2 ~ What artist/song?"));
    EXPECT_EQ(clockBox()->text(), QStringLiteral("20"));
    EXPECT_TRUE(pauseItem()->isEnabled());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(answerFrame(i)->isHidden());
        EXPECT_TRUE(pointsBox(i)->isHidden());
        EXPECT_EQ(answerFrame(i)->borderColor(), colours::black);
        EXPECT_TRUE(picture(i)->accessibleDescription().isEmpty());
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(background(answerBox(i)), normalBackground());
        EXPECT_TRUE(answerBox(i)->accessibleDescription().isEmpty());
    }
    EXPECT_EQ(scoreBox(0)->text(), QStringLiteral("18"));
}

// The reveal at its edges: a right answer with no time left, a player the clock ran out on, and
// three players of five places.
TEST_F(MainWindowTest, TheRevealAtItsEdges) {
    // Each case starts its own game, plays it, checks it and abandons it, so the next case begins
    // from a clean model.
    const struct {
        const char* label;
        int players;
        int seconds;
        std::function<void()> play;
        std::function<void()> check;
    } cases[] = {
        {"a right answer at 0 seconds scores +0", 1, 10,
         [&] {
             // Ten ticks of a ten-second clock leave 0, and a right answer then scores +0 but
             // still shows.
             for (int i = 0; i < 10; ++i)
                 model->clockTick();
             key(1, rightAnswer());
         },
         [&] {
             EXPECT_EQ(pointsBox(0)->text(), QStringLiteral("+0"));
             EXPECT_FALSE(pointsBox(0)->isHidden());
         }},
        {"a player the clock ran out on shows no answer", 1, 10,
         [&] {
             // Eleven ticks run the clock out. One reveal-delay tick then shows the frame in black
             // with no answer.
             for (int i = 0; i <= 10; ++i)
                 model->clockTick();
             model->revealDelayTick();
         },
         [&] {
             EXPECT_FALSE(answerFrame(0)->isHidden());
             EXPECT_EQ(answerFrame(0)->borderColor(), colours::black);
             EXPECT_EQ(picture(0)->accessibleDescription(), QStringLiteral("no answer"));
             EXPECT_TRUE(pointsBox(0)->isHidden());
         }},
        {"players four and five never show with three players", 3, 20,
         [&] {
             // Three answers complete the reveal for three players. Slots at indices 3 and 4 must
             // stay hidden while index 2 shows.
             for (int p = 1; p <= 3; ++p)
                 model->submitAnswer(p, rightAnswer());
         },
         [&] {
             for (int i = 3; i < 5; ++i) {
                 EXPECT_TRUE(answerFrame(i)->isHidden());
                 EXPECT_TRUE(pointsBox(i)->isHidden());
                 EXPECT_TRUE(nameBox(i)->isHidden());
                 EXPECT_TRUE(scoreBox(i)->isHidden());
             }
             EXPECT_FALSE(answerFrame(2)->isHidden());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        startGame(c.players, 50, c.seconds);
        c.play();
        c.check();
        model->abandon();
    }
}

TEST_F(MainWindowTest, PauseTicksAndUnticksWhileAGameRunsOnly) {
    // With no game running, Pause does nothing and stays unticked.
    pauseItem()->trigger();
    EXPECT_FALSE(pauseItem()->isChecked()) << "nothing to pause in the idle look";
    startGame(1);
    QWidget* sign = widgetNamed(form, QStringLiteral("pausedSign"));
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->isHidden());
    pauseItem()->trigger();
    EXPECT_TRUE(pauseItem()->isChecked());
    EXPECT_TRUE(model->paused());
    // last() is the player's most recent call.
    EXPECT_EQ(player.last(), QStringLiteral("pause"));
    EXPECT_FALSE(sign->isHidden()) << "the room sees the pause";
    EXPECT_EQ(sign->accessibleName(), QStringLiteral("Paused"));
    // The sign lies inside the game panel's own rectangle.
    EXPECT_TRUE(widgetNamed(form, QStringLiteral("gamePanel"))->rect().contains(sign->geometry()));
    pauseItem()->trigger();
    EXPECT_FALSE(pauseItem()->isChecked());
    EXPECT_FALSE(model->paused());
    EXPECT_TRUE(sign->isHidden());
    // Paused when the game is abandoned: the next game starts without the sign.
    pauseItem()->trigger();
    ASSERT_FALSE(sign->isHidden());
    // A new game clears the pause and hides its sign.
    startGame(1);
    EXPECT_FALSE(model->paused());
    EXPECT_TRUE(sign->isHidden());
}

TEST_F(MainWindowTest, WizardAnsweredNoChangesNothing) {
    startGame(2, 50, 20);
    model->clockTick();
    // Makes the fixture's message box answer No.
    answerYes = false;
    QSignalSpy settings(form, &MainWindow::settingsRequested);
    form->openWizard();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, messagebox::Kind::YesNo);
    EXPECT_EQ(boxes[0].title, QStringLiteral("new game?"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Are you sure you want to quit current game?"));
    EXPECT_EQ(settings.count(), 0);
    // The game runs on with its clock, which reads 19 after one tick.
    EXPECT_TRUE(model->clockRunning());
    EXPECT_TRUE(model->running());
    EXPECT_EQ(clockBox()->text(), QStringLiteral("19"));
}

TEST_F(MainWindowTest, WizardAnsweredYesAbandonsTheGameAndOpensTheSettings) {
    startGame(2, 50, 20);
    // Moving the slider starts the focus timer. Abandoning must stop it so focus is not moved
    // after the game is gone.
    volumeSlider()->setValue(60);
    ASSERT_TRUE(volumeFocusTimer()->isActive());
    form->openWizard();
    EXPECT_FALSE(model->running());
    EXPECT_FALSE(model->clockRunning());
    EXPECT_FALSE(volumeFocusTimer()->isActive());
    EXPECT_TRUE(player.paused);
    EXPECT_FALSE(pauseItem()->isEnabled());
    // The wizard's front step is the settings step.
    EXPECT_NE(qobject_cast<SettingsStep*>(quiz->wizard.frontStep()), nullptr);
}

TEST_F(MainWindowTest, AFailedQuestionIsReportedAsAnError) {
    startGame(1);
    key(1, rightAnswer());
    // Only the first two song paths are left before the next question is built. The question
    // cannot be opened, and an error box must report it.
    state().songPaths = state().songPaths.mid(0, 2);
    finishDelay();
    ASSERT_GE(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, messagebox::Kind::Error);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The next question could not be opened")));
}

TEST_F(MainWindowTest, VolumeSliderSetsTheVolumeAndGivesTheKeysBackOnTheSecondTick) {
    // Named on screen, under the slider, clear of everything else.
    auto* label = widgetNamed<QLabel>(form, QStringLiteral("volumeLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Volume"));
    EXPECT_EQ(label->buddy(), volumeSlider());
    EXPECT_GE(label->geometry().top(), volumeSlider()->geometry().bottom());
    EXPECT_LE(std::abs(label->geometry().center().x() - volumeSlider()->geometry().center().x()),
              2);
    // Every visible sibling in the label's parent is checked against the label.
    for (QWidget* other :
         label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == label || other->isHidden())
            continue;
        EXPECT_FALSE(label->geometry().intersects(other->geometry()))
            << other->objectName().toStdString() << other->accessibleName().toStdString();
    }
    EXPECT_EQ(volumeSlider()->minimum(), 0);
    EXPECT_EQ(volumeSlider()->maximum(), 100);
    EXPECT_EQ(volumeSlider()->value(), 50);

    form->show();
    volumeSlider()->setFocus();
    // A new value is passed to the player at once and starts the focus timer.
    volumeSlider()->setValue(80);
    EXPECT_EQ(player.last(), QStringLiteral("volume 80"));
    EXPECT_TRUE(volumeFocusTimer()->isActive());
    // The first tick keeps the slider; the second gives the keys back. The ticks are given by
    // hand: a 1 ms timer would often tick twice before anything could look.
    volumeFocusTimer()->stop();
    // With a 60-second interval the timer stays active without a real tick arriving in the
    // meantime, and timeout is then emitted by hand twice.
    volumeFocusTimer()->setInterval(60000);
    volumeFocusTimer()->start();
    ASSERT_TRUE(QMetaObject::invokeMethod(volumeFocusTimer(), "timeout"));
    EXPECT_EQ(form->focusWidget(), volumeSlider()) << "the first tick keeps the slider";
    EXPECT_TRUE(volumeFocusTimer()->isActive());
    ASSERT_TRUE(QMetaObject::invokeMethod(volumeFocusTimer(), "timeout"));
    EXPECT_EQ(form->focusWidget(), keyCatcher()) << "the second gives the keys back";
    EXPECT_FALSE(volumeFocusTimer()->isActive());
    // The 1 ms interval is put back for the rest of the test.
    volumeFocusTimer()->setInterval(1);

    volumeSlider()->setFocus();
    // Releasing the slider returns focus at once, without the timer.
    emit volumeSlider()->sliderReleased();
    EXPECT_EQ(form->focusWidget(), keyCatcher());
}

TEST_F(MainWindowTest, AGameStartClearsTheRevealOfAnAbandonedBiggerGame) {
    // Five answers reveal all five slots before the game is abandoned.
    startGame(5, 50, 20);
    for (int p = 1; p <= 5; ++p)
        model->submitAnswer(p, rightAnswer());
    ASSERT_FALSE(answerFrame(4)->isHidden());
    ASSERT_FALSE(pointsBox(4)->isHidden());
    form->openWizard(); // Yes: abandoned during its reveal
    startGame(3, 50, 20);
    // All five slots, the two that three players never use included, must be clear of the old
    // reveal.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(answerFrame(i)->isHidden()) << i;
        EXPECT_TRUE(pointsBox(i)->isHidden()) << i;
        EXPECT_TRUE(picture(i)->accessibleDescription().isEmpty()) << i;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(background(answerBox(i)), normalBackground());
}

TEST_F(MainWindowTest, PauseStaysOffFromAnAbandonUntilTheNextGame) {
    startGame(1, 50, 20);
    form->openWizard();
    EXPECT_FALSE(pauseItem()->isEnabled());
    // The player's call log is copied. Pause and a clock tick after the abandon must add nothing
    // to it.
    const QStringList before = player.calls;
    pauseItem()->trigger();
    model->clockTick();
    EXPECT_EQ(player.calls, before) << "the abandoned song stays paused";
    EXPECT_FALSE(model->clockRunning());
    startGame(1, 50, 20);
    // Pause comes back with the next game.
    EXPECT_TRUE(pauseItem()->isEnabled());
}

TEST_F(MainWindowTest, IntelligenceItemsFollowWhatThePlaylistCanServeAndTheChoiceIsRemembered) {
    // The remembered choice is removed so the test starts from Random.
    QSettings().remove(QStringLiteral("answerChoice"));
    // No playlist loaded: the menu as it always was.
    EXPECT_TRUE(randomItem()->isChecked());
    for (QAction* item : {sameYearItem(), sameGenreItem(), sameYearAndGenreItem()})
        EXPECT_FALSE(item->isEnabled());

    // Songs of four years, five each, all pop: year and genre serve, both too.
    std::vector<SongTags> tags;
    QStringList paths;
    QStringList names;
    for (int i = 0; i < 20; ++i) {
        SongTags song;
        // i / 5 gives the years 1970, 1980, 1990 and 2000, five songs each. Songs 0 to 3, all from
        // 1970, are Pop, and the rest each have a genre of their own.
        song.year = static_cast<int16_t>(1970 + 10 * (i / 5));
        song.genre = i < 4 ? QStringLiteral("Pop") : QStringLiteral("Genre %1").arg(i);
        tags.push_back(song);
        paths.append(QStringLiteral("/nonexistent/%1.mp3").arg(i));
        names.append(QStringLiteral("Song %1").arg(i));
    }
    QuizSettings settings;
    settings.playerCount = 1;
    settings.questionCount = 50;
    settings.secondsToAnswer = 20;
    // Starting a game with these tags decides which look-for items can be offered.
    model->startGame(settings, paths, names, tags);
    EXPECT_TRUE(sameYearItem()->isEnabled());
    EXPECT_TRUE(sameGenreItem()->isEnabled()) << "four songs share Pop";
    EXPECT_TRUE(sameYearAndGenreItem()->isEnabled()) << "four pop songs of 1970";
    EXPECT_TRUE(randomItem()->isChecked());

    sameYearItem()->trigger();
    EXPECT_TRUE(sameYearItem()->isChecked());
    EXPECT_FALSE(randomItem()->isChecked()) << "one choice: one tick";
    EXPECT_EQ(model->answerChoice(), AnswerChoice::SameYear);
    sameYearItem()->trigger();
    EXPECT_TRUE(sameYearItem()->isChecked()) << "choosing the ticked item keeps it";

    // A playlist without years: the remembered choice waits, Random serves.
    for (SongTags& song : tags)
        song.year = 0;
    model->startGame(settings, paths, names, tags);
    EXPECT_FALSE(sameYearItem()->isEnabled());
    EXPECT_TRUE(randomItem()->isChecked());
    EXPECT_EQ(model->answerChoice(), AnswerChoice::Random);
    // Years again: the remembered choice comes back.
    for (size_t i = 0; i < tags.size(); ++i)
        tags[i].year = static_cast<int16_t>(1970 + 10 * (i / 5));
    model->startGame(settings, paths, names, tags);
    EXPECT_TRUE(sameYearItem()->isChecked());
    EXPECT_EQ(model->answerChoice(), AnswerChoice::SameYear);
    QSettings().remove(QStringLiteral("answerChoice"));
}

TEST_F(MainWindowTest, SongOptionsComeAfterTheTimerMenuOffByDefaultAndAreRemembered) {
    // All four keys are removed so every item starts at its default.
    QSettings().remove(QStringLiteral("noSongTwice"));
    QSettings().remove(QStringLiteral("startSomewhere"));
    QSettings().remove(QStringLiteral("evenLoudness"));
    QSettings().remove(QStringLiteral("teams"));
    const QList<QAction*> items = item({QStringLiteral("Options")})->menu()->actions();
    // Positions within the Options menu: the song options come after Timer, in that order.
    const qsizetype timer = items.indexOf(option(QStringLiteral("Timer")));
    EXPECT_GT(items.indexOf(noSongTwiceItem()), timer);
    EXPECT_GT(items.indexOf(startSomewhereItem()), items.indexOf(noSongTwiceItem()));
    ASSERT_NE(noSongTwiceItem(), nullptr);
    ASSERT_NE(startSomewhereItem(), nullptr);
    EXPECT_FALSE(noSongTwiceItem()->isChecked());
    EXPECT_FALSE(startSomewhereItem()->isChecked());
    // Even loudness and then Teams come after every other option.
    QAction* evenLoudnessItem = option(QStringLiteral("Even loudness"));
    ASSERT_NE(evenLoudnessItem, nullptr);
    EXPECT_EQ(items.at(items.size() - 2), evenLoudnessItem);
    QAction* teamsItem = option(QStringLiteral("Teams"));
    ASSERT_NE(teamsItem, nullptr);
    EXPECT_EQ(items.last(), teamsItem);
    EXPECT_TRUE(teamsItem->isCheckable());
    EXPECT_FALSE(teamsItem->isChecked());
    // Toggling Teams writes the choice that teams::chosen reads back.
    teamsItem->trigger();
    EXPECT_TRUE(teams::chosen()) << "remembered for the next setup";
    teamsItem->trigger();
    EXPECT_FALSE(teams::chosen());
    EXPECT_FALSE(evenLoudnessItem->isChecked());
    EXPECT_FALSE(model->evenLoudness());
    evenLoudnessItem->trigger();
    EXPECT_TRUE(model->evenLoudness());

    startSomewhereItem()->trigger();
    // Ten song lengths of 200000 give room to start inside the song; the player's last start must
    // be at least 20.
    model->setSongLengths(std::vector<int>(10, 200000));
    startGame(1);
    EXPECT_GE(player.starts.last(), 20);
    EXPECT_TRUE(QSettings().value(QStringLiteral("startSomewhere")).toBool());
    // The next run finds it on.
    quiz.reset();
    quiz = std::make_unique<Quiz>(player, joysticks);
    quiz->standingsMilliseconds = 0; // the results open with the standings
    form = &quiz->mainWindow;
    model = &quiz->model;
    EXPECT_TRUE(startSomewhereItem()->isChecked());
    EXPECT_FALSE(noSongTwiceItem()->isChecked());
    EXPECT_TRUE(option(QStringLiteral("Even loudness"))->isChecked());
    EXPECT_TRUE(model->evenLoudness());
    QSettings().remove(QStringLiteral("startSomewhere"));
    QSettings().remove(QStringLiteral("evenLoudness"));
}

// Eleven phones lost at once (a router restarting): eleven codes side by side in four columns,
// none overlapping another, each at least two pixels a module on a 1920x1080 screen.
TEST(RejoinPanelTest, ElevenLinksStandInColumnsWithCodesBigEnoughToScan) {
    // A bare widget hosts the panel, so it is tested without a main window.
    QWidget stage;
    auto* panel = new RejoinPanel(&stage);
    panel->setGeometry(0, 0, 398, 398); // the panel's design size at 1920x1080
    QList<RejoinPanel::Link> links;
    // Players 2 to 12 get links of equal length, each ending in 35 copies of one letter, so every
    // code has the same number of modules.
    for (int p = 2; p <= 12; ++p)
        links.append({QStringLiteral("Phone player %1").arg(p),
                      // As long as a link on a home network's address: codes of the same size.
                      QUrl(QStringLiteral("http://127.0.0.1:8765/p/%1")
                               .arg(QString(35, QLatin1Char('a' + p))))});
    panel->showLinks(links);
    stage.show();
    QApplication::processEvents();
    // The module count of the first link serves for all eleven.
    const int modules = QrCode::encode(links[0].url.toString().toUtf8()).size();
    std::vector<QRect> codes;
    for (const RejoinPanel::Link& link : links) {
        auto* code = widgetNamed<QLabel>(panel, QStringLiteral("QR code for ") + link.name);
        auto* name = widgetNamed<QLabel>(panel, QStringLiteral("Rejoin link for ") + link.name);
        ASSERT_TRUE(code && name) << link.name.toStdString();
        EXPECT_EQ(name->text(), link.name);
        EXPECT_EQ(name->accessibleDescription(), link.url.toString());
        // At least two pixels per module across the pixmap.
        EXPECT_GE(code->pixmap().width(), 2 * modules) << link.name.toStdString();
        // Mapped into the panel's coordinates, so codes in different columns compare in one space.
        // Each must lie inside the panel and clear of every earlier code.
        const QRect shown = QRect(code->mapTo(panel, QPoint(0, 0)), code->size());
        EXPECT_TRUE(panel->rect().contains(shown));
        for (const QRect& other : codes)
            EXPECT_FALSE(shown.intersects(other)) << link.name.toStdString();
        codes.push_back(shown);
    }
}

TEST_F(MainWindowTest, APhoneThatLosesItsPageRejoinsFromTheLinkOnTheMainScreen) {
    // The phone server uses the loopback address.
    quiz->phones.setAddress(QHostAddress::LocalHost);
    GameFixture::songList(state(), 10);
    GameFixture::players(state(), 2, 5, 20);
    state().players(2).name = QStringLiteral("Pia");
    state().players(2).device = InputDevice::Phone;
    // seat gives player 2's link, and the first page is opened with a pad query added.
    const QUrl link = quiz->phones.seat(2);
    ASSERT_FALSE(link.isEmpty());
    auto phone = std::make_unique<QWebSocket>();
    QUrl firstPage = channelOf(link);
    firstPage.setQuery(QStringLiteral("pad=her-own-page-01"));
    phone->open(firstPage);
    // The test waits for the connection before the game starts, so the panel begins hidden with no
    // rejoin links.
    ASSERT_TRUE(waitUntil([&] { return quiz->phones.isConnected(2); }));
    model->launchGame();
    auto* panel = widgetNamed<RejoinPanel>(form, QStringLiteral("Phones to rejoin"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(form->rejoinLinks().isEmpty());
    EXPECT_TRUE(panel->isHidden());

    // Her browser closes: her name, link and QR code show beside the answers.
    phone.reset();
    ASSERT_TRUE(waitUntil([&] { return !form->rejoinLinks().isEmpty(); }));
    ASSERT_EQ(form->rejoinLinks().size(), 1);
    EXPECT_EQ(form->rejoinLinks()[0].name, QStringLiteral("Pia"));
    EXPECT_FALSE(panel->isHidden());
    auto* shownLink = widgetNamed<QLabel>(panel, QStringLiteral("Rejoin link for Pia"));
    ASSERT_NE(shownLink, nullptr);
    // The link her phone was given on joining; the one she first opened is used up.
    EXPECT_NE(quiz->phones.link(2), link);
    // The label shows the name, a colon, a space and the current link.
    EXPECT_EQ(shownLink->text(), QStringLiteral("Pia: ") + quiz->phones.link(2).toString());
    auto* code = widgetNamed<QLabel>(panel, QStringLiteral("QR code for Pia"));
    ASSERT_NE(code, nullptr);
    EXPECT_FALSE(code->pixmap().isNull());
    // Neither the answers nor the players are covered.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(panel->geometry().intersects(answerBox(i)->geometry())) << i;
    EXPECT_FALSE(panel->geometry().intersects(volumeSlider()->geometry()));
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(panel->geometry().intersects(nameBox(i)->geometry())) << i;
    // Full screen scales it with the rest of the game, its code too.
    const QSize windowedSize = panel->size();
    const int windowedCode = code->pixmap().width();
    form->setFullScreenMode(true);
    form->fitTo(QSize(1920, 1080));
    EXPECT_GT(panel->width(), windowedSize.width() * 3 / 2);
    // The code label is looked up again after the rescale rather than reused.
    code = widgetNamed<QLabel>(panel, QStringLiteral("QR code for Pia"));
    ASSERT_NE(code, nullptr);
    EXPECT_GT(code->pixmap().width(), windowedCode);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(panel->geometry().intersects(answerBox(i)->geometry())) << i;
    form->setFullScreenMode(false);
    form->fitTo(QSize(1920, 1080));
    // Back in a window, the link label is fetched afresh before its text is read.
    shownLink = widgetNamed<QLabel>(panel, QStringLiteral("Rejoin link for Pia"));
    ASSERT_NE(shownLink, nullptr);

    // She opens the link shown on a borrowed phone: the panel goes, her answers count again,
    // and the quiz master is told her seat moved.
    const QUrl shown(shownLink->text().mid(QStringLiteral("Pia: ").size()));
    EXPECT_TRUE(form->notice().isEmpty());
    auto back = std::make_unique<QWebSocket>();
    back->open(channelOf(shown));
    ASSERT_TRUE(waitUntil([&] { return form->rejoinLinks().isEmpty(); }));
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(form->notice(), QStringLiteral("Pia now plays on another phone"));
    // A press message on the new socket must set player 2's answer to the right one.
    back->sendTextMessage(QStringLiteral("{\"press\":%1}").arg(rightAnswer()));
    ASSERT_TRUE(waitUntil([&] { return model->answerOf(2) != 0; }));
    EXPECT_EQ(model->answerOf(2), rightAnswer());
    // The game is abandoned and the phone server stopped before the test ends.
    model->abandon();
    quiz->phones.stop();
}

TEST_F(MainWindowTest, EvenLoudnessMeasuresTheSongsWhileStartIsOfferedSoTheFirstSongHasItsGain) {
    // The key is removed first and the item then triggered, so even loudness is on for this setup.
    QSettings().remove(QStringLiteral("evenLoudness"));
    option(QStringLiteral("Even loudness"))->trigger();
    ASSERT_TRUE(model->evenLoudness());
    LoadingWindow* loading = setUpThroughTheWizard(0, 0, {{QStringLiteral("Ann"), "asdf", {}}});
    ASSERT_NE(loading, nullptr);
    auto* start = widgetNamed<QPushButton>(loading, QStringLiteral("Start!"));
    // Two load ticks bring the loading window to where Start becomes enabled.
    loading->loadTick();
    loading->loadTick();
    ASSERT_TRUE(waitUntil([&] { return start->isEnabled(); }));
    // The demo songs carry no ReplayGain: each is measured beside the open loading window.
    ASSERT_TRUE(waitUntil([&] { return !quiz->loudness.isBusy(); }, 20000));
    // Counts the gains sent to the player so far; clicking Start must add one for the first song.
    const int measuredBefore = player.gains.size();
    start->click();
    // The loading window's deferred deletion is processed before the game is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(model->running());
    ASSERT_GT(player.gains.size(), measuredBefore);
    EXPECT_NE(player.gains.last(), 0.0f) << "the first song plays with its own gain";
    // Every song must have a gain that is not NaN.
    for (int song = 0; song < state().songPaths.size(); ++song)
        EXPECT_FALSE(std::isnan(model->songGain(song))) << song;
    EXPECT_FALSE(quiz->loudness.isBusy()) << "nothing left to measure";
    model->abandon();
    QSettings().remove(QStringLiteral("evenLoudness"));
}

// The standings stand alone on the main screen when a game ends; its results open after them.
TEST_F(MainWindowTest, AGameEndsOnAPodiumWithTiesOnOneStepBeforeItsResultsOpen) {
    // 200 ms of standings before the results open.
    quiz->standingsMilliseconds = 200;
    startGame(2, 10, 20);
    for (int q = 1; q <= 10; ++q) {
        // Player 1 is right and player 2 wrong on every one of the ten questions.
        key(1, rightAnswer());
        key(2, wrongAnswer());
        finishDelay();
    }
    ASSERT_FALSE(model->running());
    EXPECT_TRUE(form->finalStandingsShown());
    EXPECT_EQ(quiz->resultsWindow(), nullptr) << "the standings come first";
    // Waits up to 3000 ms for the results to open after the delay.
    ASSERT_TRUE(waitUntil([&] { return quiz->resultsWindow() != nullptr; }, 3000));
    EXPECT_TRUE(form->finalStandingsShown()) << "they stay behind the results";

    // A label's text, or empty when the label is missing or hidden, so an unused podium step reads
    // empty.
    const auto text = [&](const QString& name) {
        auto* label = widgetNamed<QLabel>(form, name);
        return label && !label->isHidden() ? label->text() : QString();
    };
    const struct {
        QList<int> scores;
        QList<Team> teams;
        QStringList steps; // place, names, score per step, the winners' step first
        const char* winner;
    } cases[] = {
        {{90, 240, 180, 180, 30},
         {},
         {QStringLiteral("1st"), QStringLiteral("<b>Bo</b>"), QStringLiteral("240"),
          QStringLiteral("2nd"), QStringLiteral("Cy and Dee"), QStringLiteral("180")},
         "<b>Bo</b> wins with 240 points."},
        {{50, 50, 50, 20, 10},
         {},
         {QStringLiteral("1st"), QStringLiteral("Anna, <b>Bo</b> and Cy"), QStringLiteral("50")},
         "Anna, <b>Bo</b> and Cy share the win with 50 points."},
        {{10, 20, 30, 40, 50},
         teams::offeredTeams(2),
         {QStringLiteral("1st"), QStringLiteral("Eve"), QStringLiteral("50"), QStringLiteral("2nd"),
          QStringLiteral("Dee"), QStringLiteral("40"), QStringLiteral("3rd"), QStringLiteral("Cy"),
          QStringLiteral("30")},
         "Red team wins with 90 points."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.winner);
        GameResults results;
        results.names = {QStringLiteral("Anna"), QStringLiteral("<b>Bo</b>"), QStringLiteral("Cy"),
                         QStringLiteral("Dee"), QStringLiteral("Eve")};
        // The first case, 90, 240, 180, 180, 30, puts 240 on the first step and the two 180s
        // together on the second, with no third.
        results.scores = c.scores;
        results.teams = c.teams;
        // With teams, the winner line names the team at 90 against 60, while the steps still rank
        // the players themselves.
        if (!c.teams.isEmpty())
            results.playerTeams = {1, 2, 1, 2, 1}; // Red 10+30+50, Blue 20+40
        form->showFinalStandings(results);
        EXPECT_EQ(text(QStringLiteral("Winner")), QString::fromUtf8(c.winner));
        for (int step = 1; step <= 3; ++step) {
            const QString prefix = QStringLiteral("Podium step %1 ").arg(step);
            const qsizetype at = (step - 1) * 3;
            // value() returns an empty string past the end of steps, so every step a case leaves
            // out must be hidden.
            EXPECT_EQ(text(prefix + QStringLiteral("place")), c.steps.value(at)) << step;
            EXPECT_EQ(text(prefix + QStringLiteral("names")), c.steps.value(at + 1)) << step;
            EXPECT_EQ(text(prefix + QStringLiteral("score")), c.steps.value(at + 2)) << step;
        }
    }
    // Everything of the podium stands inside the game panel, nothing over anything else.
    QWidget* podium = widgetNamed(form, QStringLiteral("podium"));
    ASSERT_NE(podium, nullptr);
    EXPECT_TRUE(
        widgetNamed(form, QStringLiteral("gamePanel"))->rect().contains(podium->geometry()));
    // Every label must stand inside the podium, and only visible labels are compared pairwise.
    const QList<QLabel*> parts = podium->findChildren<QLabel*>();
    for (qsizetype a = 0; a < parts.size(); ++a) {
        EXPECT_TRUE(podium->rect().contains(parts[a]->geometry()))
            << parts[a]->accessibleName().toStdString();
        for (qsizetype b = a + 1; b < parts.size(); ++b) {
            if (parts[a]->isHidden() || parts[b]->isHidden())
                continue;
            EXPECT_FALSE(parts[a]->geometry().intersects(parts[b]->geometry()))
                << parts[a]->accessibleName().toStdString() << " and "
                << parts[b]->accessibleName().toStdString();
        }
    }
    // The next game takes the screen back.
    startGame(2, 10, 20);
    // A new game hides the standings.
    EXPECT_FALSE(form->finalStandingsShown());
}
