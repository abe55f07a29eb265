#include "platform/CloseButton.h"
#include "tests/support/QuizFixture.h"
#include "tests/support/TestFiles.h"
#include "ui/common/Colours.h"
#include "ui/main/AnswerFrame.h"
#include "ui/main/KeyCatcher.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWindow>

namespace {

QColor background(const QLineEdit* box) {
    return box->palette().color(QPalette::Base);
}
QColor normalBackground() {
    return QApplication::palette().color(QPalette::Base);
}

} // namespace

class MainWindowTest : public QuizFixture {};

TEST_F(MainWindowTest, StartUpShowsTheReleaseMessageBeforeTheWindowWithDefaultsSet) {
    state().keySet2Owner = 4;
    state().joystick3Owner = 2;
    bool windowShownEarly = true;
    bool pauseEnabled = false;
    int16_t answerTime = 0;
    bool closeRefusedAlready = false;
    messagebox::setAnswerer([&](const messagebox::Request& r) {
        boxes.append(r);
        windowShownEarly = form->isVisible();
        pauseEnabled = form->pauseItem->isEnabled();
        answerTime = state().secondsToAnswer;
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
    EXPECT_FALSE(windowShownEarly);
    EXPECT_TRUE(pauseEnabled);
    EXPECT_EQ(answerTime, 20);
    EXPECT_TRUE(closeRefusedAlready);

    const GameState& s = state();
    EXPECT_EQ(s.lastQuestionNumber, 32000);
    for (int16_t owner : {s.keySet1Owner, s.keySet2Owner, s.joystick1Owner, s.joystick2Owner,
                          s.joystick3Owner, s.keySet1Answered, s.keySet2Answered})
        EXPECT_EQ(owner, 0);
    EXPECT_TRUE(form->isIdleLook());
    EXPECT_TRUE(form->Frame1->isHidden());
    for (QTimer* timer : {&model->clockTimer, &model->revealDelayTimer, form->volumeFocusTimer})
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
    for (int j = 1; j <= 3; ++j)
        EXPECT_FALSE(model->Timer(j)->isActive()) << j;
}

TEST_F(MainWindowTest, LayoutFollowsTheDesignInTwips) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velkora ~The Biggest Music Quiz~ SP"));
    EXPECT_EQ(form->client->size(), QSize(690, 503));
    EXPECT_EQ(form->Image5->geometry(), QRect(56, 96, 577, 232));
    EXPECT_EQ(form->answerBoxes[2]->geometry(), QRect(40, 184, 425, 41));
    EXPECT_EQ(form->naam[4]->geometry(), QRect(152 + 448, 312, 89, 17));
    EXPECT_EQ(form->score[3]->geometry(), QRect(168 + 336, 408, 65, 17));
    EXPECT_EQ(form->clockBox->text(), QStringLiteral("20"));
    EXPECT_EQ(form->questionBox->text(), QStringLiteral("What artist/song?"));
    EXPECT_FALSE(form->questionBox->isEnabled());
    EXPECT_GE(form->Text1->y(), form->client->height()) << "the key catcher is never seen";
    EXPECT_TRUE(form->txtArtist1->isHidden());
    EXPECT_FALSE(form->naam[0]->isHidden());
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(form->naam[i]->isHidden());
        EXPECT_TRUE(form->bonus[i]->isHidden());
        EXPECT_TRUE(form->border[i]->isHidden());
    }
    EXPECT_EQ(model->clockTimer.interval(), 1000);
    EXPECT_EQ(model->revealDelayTimer.interval(), 1000);
    EXPECT_EQ(form->answerBoxes[0]->accessibleName(), QStringLiteral("Answer 1"));
    EXPECT_EQ(form->pictures[2]->accessibleName(), QStringLiteral("Player 3 picture"));
    EXPECT_EQ(form->volumeSlider->accessibleName(), QStringLiteral("Volume"));
    // Fonts come through substitution, never by renaming in the code.
    EXPECT_EQ(form->questionBox->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_NE(QFontInfo(form->questionBox->font()).family(), QStringLiteral("MS Sans Serif"));
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsTicksAndUnavailableItems) {
    EXPECT_EQ(form->fileMenu->title(), QStringLiteral("&File"));
    EXPECT_EQ(form->pauseItem->text(), QStringLiteral("Pause"));
    EXPECT_EQ(form->infoItem->text(), QStringLiteral("&Info"));
    EXPECT_EQ(form->exitItem->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(form->optionsMenu->title(), QStringLiteral("&Options"));
    EXPECT_EQ(form->intelligenceMenu->title(), QStringLiteral("&QUIZ Intelligence"));
    EXPECT_EQ(form->wizardItem->text(), QStringLiteral("Wizard"));
    EXPECT_TRUE(form->randomItem->isChecked());
    form->randomItem->trigger();
    EXPECT_TRUE(form->randomItem->isChecked());
    for (QAction* item : {form->sameYearItem, form->sameGenreItem, form->sameYearAndGenreItem}) {
        EXPECT_FALSE(item->isEnabled());
        EXPECT_TRUE(item->text().startsWith(QStringLiteral("Look for same")));
    }
    EXPECT_FALSE(form->timerMenu->menuAction()->isEnabled());
    EXPECT_TRUE(form->timerItems[1]->isChecked());
    EXPECT_EQ(form->timerItems[3]->text(), QStringLiteral("60 seconds"));
}

TEST_F(MainWindowTest, WizardInTheIdleLookOpensSettingsWithoutAQuestion) {
    QSignalSpy settings(form, &MainWindow::settingsRequested);
    form->openWizard();
    EXPECT_EQ(settings.count(), 1);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(MainWindowTest, ClicksOnThePanelGiveTheKeysBackToTheKeyCatcher) {
    startGame(2);
    form->show();
    QWidget* targets[] = {form->answerBoxes[0], form->answerBoxes[3], form->naam[1], form->score[0],
                          form->clockBox};
    for (QWidget* target : targets) {
        form->volumeSlider->setFocus();
        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_EQ(form->focusWidget(), form->Text1) << target->accessibleName().toStdString();
    }
    // A typed answer key still answers after the click, and the key catcher never shows it.
    const QString key = state().players(1).button(1);
    QTest::keyClicks(form->Text1, key);
    EXPECT_EQ(state().players(1).answer, 1);
    EXPECT_TRUE(form->Text1->text().isEmpty());
}

TEST_F(MainWindowTest, CloseRequestsFromTheWindowManagerAreRefused) {
    form->startUp();
    form->show();
    EXPECT_FALSE(windowManagerClose(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
    // Removing the close command again is harmless.
    removeCloseButton(form);
    EXPECT_FALSE(windowManagerClose(form));
    EXPECT_TRUE(form->isVisible());
}

// The window shows what the model says: the game start, the clock, the secret answers, the
// reveal and its clearing.
TEST_F(MainWindowTest, GameStartShowsThePlayersAndQuestionOne) {
    startGame(2, 50, 20);
    EXPECT_FALSE(form->isIdleLook());
    EXPECT_EQ(form->questionBox->text(), QStringLiteral("1 ~ What artist/song?"));
    EXPECT_EQ(form->clockBox->text(), QStringLiteral("20"));
    EXPECT_TRUE(form->pauseItem->isEnabled());
    EXPECT_FALSE(form->pauseItem->isChecked());
    for (size_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(form->answerBoxes[slot]->text(), model->answers()[slot]);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(form->naam[i]->text(), QStringLiteral("P%1").arg(i + 1));
        EXPECT_FALSE(form->naam[i]->isHidden());
        EXPECT_EQ(form->score[i]->text(), QStringLiteral("0"));
    }
    EXPECT_EQ(form->pictures[0]->pixmap().toImage(), form->malePicture->pixmap().toImage());
    EXPECT_EQ(form->pictures[1]->pixmap().toImage(), form->femalePicture->pixmap().toImage());
    for (size_t i = 2; i < 5; ++i)
        EXPECT_TRUE(form->naam[i]->isHidden());
}

TEST_F(MainWindowTest, ClockTurnsRedForItsLastFiveSeconds) {
    startGame(1, 50, 10);
    for (int i = 0; i < 4; ++i)
        model->clockTick();
    EXPECT_EQ(form->clockBox->text(), QStringLiteral("6"));
    EXPECT_EQ(background(form->clockBox), normalBackground());
    model->clockTick();
    EXPECT_EQ(form->clockBox->text(), QStringLiteral("5"));
    EXPECT_EQ(background(form->clockBox), colourFromWord(colours::red));
}

TEST_F(MainWindowTest, AnswersStaySecretThenTheRevealFramesScoresAndClears) {
    startGame(2, 50, 20);
    model->clockTick();
    model->clockTick(); // 18 left
    key(1, rightAnswer());
    EXPECT_TRUE(form->border[0]->isHidden()) << "answers stay secret until the reveal";
    key(2, wrongAnswer());

    EXPECT_FALSE(form->pauseItem->isEnabled());
    EXPECT_EQ(form->score[0]->text(), QStringLiteral("18"));
    EXPECT_EQ(form->bonus[0]->text(), QStringLiteral("+18"));
    EXPECT_FALSE(form->bonus[0]->isHidden());
    EXPECT_FALSE(form->border[0]->isHidden());
    EXPECT_EQ(form->border[0]->borderColor(), colours::forAnswer(rightAnswer()));
    EXPECT_EQ(form->border[0]->answerNumber(), rightAnswer());
    // The wrong answer is framed in its colour but scores nothing.
    EXPECT_FALSE(form->border[1]->isHidden());
    EXPECT_EQ(form->border[1]->borderColor(), colours::forAnswer(wrongAnswer()));
    EXPECT_TRUE(form->bonus[1]->isHidden());
    EXPECT_EQ(form->score[1]->text(), QStringLiteral("0"));
    QLineEdit* right = form->answerBoxes[static_cast<size_t>(rightAnswer() - 1)];
    EXPECT_EQ(background(right), colourFromWord(colours::lightGreen));
    EXPECT_EQ(right->accessibleDescription(), QStringLiteral("right answer"));
    EXPECT_EQ(form->pictures[0]->accessibleDescription(),
              QStringLiteral("answer %1").arg(rightAnswer()));
    EXPECT_EQ(form->pictures[1]->accessibleDescription(),
              QStringLiteral("answer %1").arg(wrongAnswer()));

    finishDelay();
    EXPECT_EQ(form->questionBox->text(), QStringLiteral("2 ~ What artist/song?"));
    EXPECT_EQ(form->clockBox->text(), QStringLiteral("20"));
    EXPECT_TRUE(form->pauseItem->isEnabled());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(form->border[i]->isHidden());
        EXPECT_TRUE(form->bonus[i]->isHidden());
        EXPECT_EQ(form->border[i]->borderColor(), colours::black);
        EXPECT_TRUE(form->pictures[i]->accessibleDescription().isEmpty());
    }
    for (QLineEdit* box : form->answerBoxes) {
        EXPECT_EQ(background(box), normalBackground());
        EXPECT_TRUE(box->accessibleDescription().isEmpty());
    }
    EXPECT_EQ(form->score[0]->text(), QStringLiteral("18"));
}

TEST_F(MainWindowTest, RightAnswerAtZeroSecondsShowsPlusZero) {
    startGame(1, 50, 10);
    for (int i = 0; i < 10; ++i)
        model->clockTick();
    key(1, rightAnswer());
    EXPECT_EQ(form->bonus[0]->text(), QStringLiteral("+0"));
    EXPECT_FALSE(form->bonus[0]->isHidden());
}

TEST_F(MainWindowTest, TimedOutPlayerShowsNoAnswer) {
    startGame(1, 50, 10);
    for (int i = 0; i <= 10; ++i)
        model->clockTick();
    model->revealDelayTick();
    EXPECT_FALSE(form->border[0]->isHidden());
    EXPECT_EQ(form->border[0]->borderColor(), colours::black);
    EXPECT_EQ(form->pictures[0]->accessibleDescription(), QStringLiteral("no answer"));
    EXPECT_TRUE(form->bonus[0]->isHidden());
}

TEST_F(MainWindowTest, PlayersFourAndFiveNeverShowWithThreePlayers) {
    startGame(3, 50, 20);
    for (int p = 1; p <= 3; ++p)
        model->submitAnswer(p, rightAnswer());
    for (size_t i = 3; i < 5; ++i) {
        EXPECT_TRUE(form->border[i]->isHidden());
        EXPECT_TRUE(form->bonus[i]->isHidden());
        EXPECT_TRUE(form->naam[i]->isHidden());
        EXPECT_TRUE(form->score[i]->isHidden());
    }
    EXPECT_FALSE(form->border[2]->isHidden());
}

TEST_F(MainWindowTest, PauseTicksAndUnticksWhileAGameRunsOnly) {
    form->pauseItem->trigger();
    EXPECT_FALSE(form->pauseItem->isChecked()) << "nothing to pause in the idle look";
    startGame(1);
    form->pauseItem->trigger();
    EXPECT_TRUE(form->pauseItem->isChecked());
    EXPECT_TRUE(model->paused());
    EXPECT_EQ(player.last(), QStringLiteral("pause"));
    form->pauseItem->trigger();
    EXPECT_FALSE(form->pauseItem->isChecked());
    EXPECT_FALSE(model->paused());
}

TEST_F(MainWindowTest, WizardAnsweredNoChangesNothing) {
    startGame(2, 50, 20);
    model->clockTick();
    answerYes = false;
    QSignalSpy settings(form, &MainWindow::settingsRequested);
    form->openWizard();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, messagebox::Kind::YesNo);
    EXPECT_EQ(boxes[0].title, QStringLiteral("new game?"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Are you sure you want to quit current game?"));
    EXPECT_EQ(settings.count(), 0);
    EXPECT_TRUE(model->clockTimer.isActive());
    EXPECT_TRUE(model->running());
    EXPECT_EQ(form->clockBox->text(), QStringLiteral("19"));
}

TEST_F(MainWindowTest, WizardAnsweredYesAbandonsTheGameAndOpensTheSettings) {
    startGame(2, 50, 20);
    form->volumeFocusTimer->start();
    form->openWizard();
    EXPECT_FALSE(model->running());
    EXPECT_FALSE(model->clockTimer.isActive());
    EXPECT_FALSE(form->volumeFocusTimer->isActive());
    EXPECT_TRUE(player.paused);
    EXPECT_FALSE(form->pauseItem->isEnabled());
    EXPECT_NE(quiz->wizard.settingsStep(), nullptr);
}

TEST_F(MainWindowTest, AFailedQuestionIsReportedAsAnError) {
    startGame(1);
    key(1, rightAnswer());
    state().songPaths = state().songPaths.mid(0, 2);
    finishDelay();
    ASSERT_GE(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, messagebox::Kind::Error);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The next question could not be opened")));
}

TEST_F(MainWindowTest, VolumeSliderSetsTheVolumeAndGivesTheKeysBackOnTheSecondTick) {
    EXPECT_EQ(form->volumeSlider->minimum(), 0);
    EXPECT_EQ(form->volumeSlider->maximum(), 100);
    EXPECT_EQ(form->volumeSlider->value(), 50);

    form->show();
    form->volumeSlider->setFocus();
    form->volumeSlider->setValue(80);
    EXPECT_EQ(player.last(), QStringLiteral("volume 80"));
    EXPECT_TRUE(form->volumeFocusTimer->isActive());
    EXPECT_EQ(form->volumeFocusTicks, 2);
    form->volumeFocusTimer->stop();
    form->volumeFocusTick();
    EXPECT_NE(form->focusWidget(), form->Text1);
    form->volumeFocusTick();
    EXPECT_EQ(form->focusWidget(), form->Text1);
    EXPECT_FALSE(form->volumeFocusTimer->isActive());

    form->volumeSlider->setFocus();
    emit form->volumeSlider->sliderReleased();
    EXPECT_EQ(form->focusWidget(), form->Text1);
}

TEST_F(MainWindowTest, AGameStartClearsTheRevealOfAnAbandonedBiggerGame) {
    startGame(5, 50, 20);
    for (int p = 1; p <= 5; ++p)
        model->submitAnswer(p, rightAnswer());
    ASSERT_FALSE(form->border[4]->isHidden());
    ASSERT_FALSE(form->bonus[4]->isHidden());
    form->openWizard(); // Yes: abandoned during its reveal
    startGame(3, 50, 20);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(form->border[i]->isHidden()) << i;
        EXPECT_TRUE(form->bonus[i]->isHidden()) << i;
        EXPECT_TRUE(form->pictures[i]->accessibleDescription().isEmpty()) << i;
    }
    for (QLineEdit* box : form->answerBoxes)
        EXPECT_EQ(background(box), normalBackground());
}

TEST_F(MainWindowTest, PauseStaysOffFromAnAbandonUntilTheNextGame) {
    startGame(1, 50, 20);
    form->openWizard();
    EXPECT_FALSE(form->pauseItem->isEnabled());
    const QStringList before = player.calls;
    form->pauseItem->trigger();
    model->clockTick();
    EXPECT_EQ(player.calls, before) << "the abandoned song stays paused";
    EXPECT_FALSE(model->clockTimer.isActive());
    startGame(1, 50, 20);
    EXPECT_TRUE(form->pauseItem->isEnabled());
}

TEST_F(MainWindowTest, IntelligenceItemsFollowWhatThePlaylistCanServeAndTheChoiceIsRemembered) {
    QSettings().remove(QStringLiteral("answerChoice"));
    // No playlist loaded: the menu as it always was.
    EXPECT_TRUE(form->randomItem->isChecked());
    for (QAction* item : {form->sameYearItem, form->sameGenreItem, form->sameYearAndGenreItem})
        EXPECT_FALSE(item->isEnabled());

    // Songs of four years, five each, all pop: year and genre serve, both too.
    std::vector<SongTags> tags;
    QStringList paths;
    QStringList names;
    for (int i = 0; i < 20; ++i) {
        SongTags song;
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
    state().lastQuestionNumber = 32000;
    model->startGame(settings, paths, names, tags);
    EXPECT_TRUE(form->sameYearItem->isEnabled());
    EXPECT_TRUE(form->sameGenreItem->isEnabled()) << "four songs share Pop";
    EXPECT_TRUE(form->sameYearAndGenreItem->isEnabled()) << "four pop songs of 1970";
    EXPECT_TRUE(form->randomItem->isChecked());

    form->sameYearItem->trigger();
    EXPECT_TRUE(form->sameYearItem->isChecked());
    EXPECT_FALSE(form->randomItem->isChecked()) << "one choice: one tick";
    EXPECT_EQ(model->answerChoice(), AnswerChoice::SameYear);
    form->sameYearItem->trigger();
    EXPECT_TRUE(form->sameYearItem->isChecked()) << "choosing the ticked item keeps it";

    // A playlist without years: the remembered choice waits, Random serves.
    for (SongTags& song : tags)
        song.year = 0;
    model->startGame(settings, paths, names, tags);
    EXPECT_FALSE(form->sameYearItem->isEnabled());
    EXPECT_TRUE(form->randomItem->isChecked());
    EXPECT_EQ(model->answerChoice(), AnswerChoice::Random);
    // Years again: the remembered choice comes back.
    for (size_t i = 0; i < tags.size(); ++i)
        tags[i].year = static_cast<int16_t>(1970 + 10 * (i / 5));
    model->startGame(settings, paths, names, tags);
    EXPECT_TRUE(form->sameYearItem->isChecked());
    EXPECT_EQ(model->answerChoice(), AnswerChoice::SameYear);
    QSettings().remove(QStringLiteral("answerChoice"));
}

TEST_F(MainWindowTest, SongVarietyOptionsComeAfterTheSpecsItemsOffByDefaultAndAreRemembered) {
    QSettings().remove(QStringLiteral("noSongTwice"));
    QSettings().remove(QStringLiteral("startSomewhere"));
    const QList<QAction*> items = form->optionsMenu->actions();
    const qsizetype timer = items.indexOf(form->timerMenu->menuAction());
    EXPECT_GT(items.indexOf(form->noSongTwiceItem), timer);
    EXPECT_GT(items.indexOf(form->startSomewhereItem), items.indexOf(form->noSongTwiceItem));
    EXPECT_EQ(form->noSongTwiceItem->text(), QStringLiteral("No song twice in a game"));
    EXPECT_EQ(form->startSomewhereItem->text(), QStringLiteral("Start somewhere in the song"));
    EXPECT_FALSE(form->noSongTwiceItem->isChecked());
    EXPECT_FALSE(form->startSomewhereItem->isChecked());

    form->startSomewhereItem->trigger();
    startGame(1);
    EXPECT_GE(player.startPercents.last(), 10);
    EXPECT_TRUE(QSettings().value(QStringLiteral("startSomewhere")).toBool());
    // The next run finds it on.
    quiz.reset();
    quiz = std::make_unique<Quiz>(player, joysticks);
    EXPECT_TRUE(quiz->form.startSomewhereItem->isChecked());
    EXPECT_FALSE(quiz->form.noSongTwiceItem->isChecked());
    QSettings().remove(QStringLiteral("startSomewhere"));
    form = &quiz->form;
    model = &quiz->model;
}
