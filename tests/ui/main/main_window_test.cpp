#include "BorderShape.h"
#include "Colours.h"
#include "KeyCatcher.h"
#include "QuizFixture.h"
#include "RemoveCloseMenuItem.h"
#include "TestFiles.h"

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
    state().kb2speler = 4;
    state().joy3speler = 2;
    bool windowShownEarly = true;
    bool pauseEnabled = false;
    int16_t answerTime = 0;
    bool closeRefusedAlready = false;
    messagebox::setAnswerer([&](const messagebox::Request& r) {
        boxes.append(r);
        windowShownEarly = form->isVisible();
        pauseEnabled = form->mnuPause->isEnabled();
        answerTime = state().antwoordtijd;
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

    const GameState& s = state();
    EXPECT_EQ(s.maxvraagnummer, 32000);
    for (int16_t owner : {s.kb1speler, s.kb2speler, s.joy1speler, s.joy2speler, s.joy3speler,
                          s.kb1geantwoord, s.kb2geantwoord})
        EXPECT_EQ(owner, 0);
    EXPECT_TRUE(form->isIdleLook());
    EXPECT_TRUE(form->Frame1->isHidden());
    for (QTimer* timer : {&model->tmrKlok, &model->tmrdelay, form->tmrslider})
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
    for (int j = 1; j <= 3; ++j)
        EXPECT_FALSE(model->Timer(j)->isActive()) << j;
}

TEST_F(MainWindowTest, LayoutFollowsTheDesignInTwips) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velkora ~The Biggest Music Quiz~ SP"));
    EXPECT_EQ(form->client->size(), QSize(690, 503));
    EXPECT_EQ(form->Image5->geometry(), QRect(56, 96, 577, 232));
    EXPECT_EQ(form->keuze[2]->geometry(), QRect(40, 184, 425, 41));
    EXPECT_EQ(form->naam[4]->geometry(), QRect(152 + 448, 312, 89, 17));
    EXPECT_EQ(form->score[3]->geometry(), QRect(168 + 336, 408, 65, 17));
    EXPECT_EQ(form->txtklok->text(), QStringLiteral("20"));
    EXPECT_EQ(form->txthoofd->text(), QStringLiteral("What artist/song?"));
    EXPECT_FALSE(form->txthoofd->isEnabled());
    EXPECT_GE(form->Text1->y(), form->client->height()) << "the key catcher is never seen";
    EXPECT_TRUE(form->txtArtist1->isHidden());
    EXPECT_FALSE(form->naam[0]->isHidden());
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(form->naam[i]->isHidden());
        EXPECT_TRUE(form->bonus[i]->isHidden());
        EXPECT_TRUE(form->border[i]->isHidden());
    }
    EXPECT_EQ(model->tmrKlok.interval(), 1000);
    EXPECT_EQ(model->tmrdelay.interval(), 1000);
    EXPECT_EQ(form->keuze[0]->accessibleName(), QStringLiteral("Answer 1"));
    EXPECT_EQ(form->Imaget[2]->accessibleName(), QStringLiteral("Player 3 picture"));
    EXPECT_EQ(form->slider1->accessibleName(), QStringLiteral("Volume"));
    // Fonts come through substitution, never by renaming in the code.
    EXPECT_EQ(form->txthoofd->font().family(), QStringLiteral("MS Sans Serif"));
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
    form->mnuRandom->trigger();
    EXPECT_TRUE(form->mnuRandom->isChecked());
    for (QAction* item : {form->mnuyear, form->mnuGenre, form->mnuyeargenre}) {
        EXPECT_FALSE(item->isEnabled());
        EXPECT_TRUE(item->text().startsWith(QStringLiteral("Look for same")));
    }
    EXPECT_FALSE(form->mnuTimer->menuAction()->isEnabled());
    EXPECT_TRUE(form->timerItems[1]->isChecked());
    EXPECT_EQ(form->timerItems[3]->text(), QStringLiteral("60 seconds"));
}

TEST_F(MainWindowTest, WizardInTheIdleLookOpensSettingsWithoutAQuestion) {
    QSignalSpy settings(form, &Form1::settingsRequested);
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
        form->slider1->setFocus();
        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_EQ(form->focusWidget(), form->Text1) << target->accessibleName().toStdString();
    }
    // A typed answer key still answers after the click, and the key catcher never shows it.
    const QString key = state().spelers(1).knop(1);
    QTest::keyClicks(form->Text1, key);
    EXPECT_EQ(state().spelers(1).gekozenantwoord, 1);
    EXPECT_TRUE(form->Text1->text().isEmpty());
}

TEST_F(MainWindowTest, CloseRequestsFromTheWindowManagerAreRefused) {
    form->Form_Load();
    form->show();
    EXPECT_FALSE(windowManagerClose(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
    // Removing the close command again is harmless.
    RemoveCloseMenuItem(form);
    EXPECT_FALSE(windowManagerClose(form));
    EXPECT_TRUE(form->isVisible());
}

// The window shows what the model says: the game start, the clock, the secret answers, the
// reveal and its clearing.
TEST_F(MainWindowTest, GameStartShowsThePlayersAndQuestionOne) {
    startGame(2, 50, 20);
    EXPECT_FALSE(form->isIdleLook());
    EXPECT_EQ(form->txthoofd->text(), QStringLiteral("1 ~ What artist/song?"));
    EXPECT_EQ(form->txtklok->text(), QStringLiteral("20"));
    EXPECT_TRUE(form->mnuPause->isEnabled());
    EXPECT_FALSE(form->mnuPause->isChecked());
    for (size_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(form->keuze[slot]->text(), model->answers()[slot]);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(form->naam[i]->text(), QStringLiteral("P%1").arg(i + 1));
        EXPECT_FALSE(form->naam[i]->isHidden());
        EXPECT_EQ(form->score[i]->text(), QStringLiteral("0"));
    }
    EXPECT_EQ(form->Imaget[0]->pixmap().toImage(), form->imgman->pixmap().toImage());
    EXPECT_EQ(form->Imaget[1]->pixmap().toImage(), form->imgvrouw->pixmap().toImage());
    for (size_t i = 2; i < 5; ++i)
        EXPECT_TRUE(form->naam[i]->isHidden());
}

TEST_F(MainWindowTest, ClockTurnsRedForItsLastFiveSeconds) {
    startGame(1, 50, 10);
    for (int i = 0; i < 4; ++i)
        model->tmrKlok_Timer();
    EXPECT_EQ(form->txtklok->text(), QStringLiteral("6"));
    EXPECT_EQ(background(form->txtklok), normalBackground());
    model->tmrKlok_Timer();
    EXPECT_EQ(form->txtklok->text(), QStringLiteral("5"));
    EXPECT_EQ(background(form->txtklok), colourFromWord(colours::red));
}

TEST_F(MainWindowTest, AnswersStaySecretThenTheRevealFramesScoresAndClears) {
    startGame(2, 50, 20);
    model->tmrKlok_Timer();
    model->tmrKlok_Timer(); // 18 left
    key(1, rightAnswer());
    EXPECT_TRUE(form->border[0]->isHidden()) << "answers stay secret until the reveal";
    key(2, wrongAnswer());

    EXPECT_FALSE(form->mnuPause->isEnabled());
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
    QLineEdit* right = form->keuze[static_cast<size_t>(rightAnswer() - 1)];
    EXPECT_EQ(background(right), colourFromWord(colours::lightGreen));
    EXPECT_EQ(right->accessibleDescription(), QStringLiteral("right answer"));
    EXPECT_EQ(form->Imaget[0]->accessibleDescription(),
              QStringLiteral("answer %1").arg(rightAnswer()));
    EXPECT_EQ(form->Imaget[1]->accessibleDescription(),
              QStringLiteral("answer %1").arg(wrongAnswer()));

    finishDelay();
    EXPECT_EQ(form->txthoofd->text(), QStringLiteral("2 ~ What artist/song?"));
    EXPECT_EQ(form->txtklok->text(), QStringLiteral("20"));
    EXPECT_TRUE(form->mnuPause->isEnabled());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(form->border[i]->isHidden());
        EXPECT_TRUE(form->bonus[i]->isHidden());
        EXPECT_EQ(form->border[i]->borderColor(), colours::black);
        EXPECT_TRUE(form->Imaget[i]->accessibleDescription().isEmpty());
    }
    for (QLineEdit* box : form->keuze) {
        EXPECT_EQ(background(box), normalBackground());
        EXPECT_TRUE(box->accessibleDescription().isEmpty());
    }
    EXPECT_EQ(form->score[0]->text(), QStringLiteral("18"));
}

TEST_F(MainWindowTest, RightAnswerAtZeroSecondsShowsPlusZero) {
    startGame(1, 50, 10);
    for (int i = 0; i < 10; ++i)
        model->tmrKlok_Timer();
    key(1, rightAnswer());
    EXPECT_EQ(form->bonus[0]->text(), QStringLiteral("+0"));
    EXPECT_FALSE(form->bonus[0]->isHidden());
}

TEST_F(MainWindowTest, TimedOutPlayerShowsNoAnswer) {
    startGame(1, 50, 10);
    for (int i = 0; i <= 10; ++i)
        model->tmrKlok_Timer();
    model->tmrdelay_Timer();
    EXPECT_FALSE(form->border[0]->isHidden());
    EXPECT_EQ(form->border[0]->borderColor(), colours::black);
    EXPECT_EQ(form->Imaget[0]->accessibleDescription(), QStringLiteral("no answer"));
    EXPECT_TRUE(form->bonus[0]->isHidden());
}

TEST_F(MainWindowTest, PlayersFourAndFiveNeverShowWithThreePlayers) {
    startGame(3, 50, 20);
    for (int p = 1; p <= 3; ++p)
        model->antwoorden(rightAnswer(), static_cast<int16_t>(p));
    for (size_t i = 3; i < 5; ++i) {
        EXPECT_TRUE(form->border[i]->isHidden());
        EXPECT_TRUE(form->bonus[i]->isHidden());
        EXPECT_TRUE(form->naam[i]->isHidden());
        EXPECT_TRUE(form->score[i]->isHidden());
    }
    EXPECT_FALSE(form->border[2]->isHidden());
}

TEST_F(MainWindowTest, PauseTicksAndUnticksWhileAGameRunsOnly) {
    form->mnuPause->trigger();
    EXPECT_FALSE(form->mnuPause->isChecked()) << "nothing to pause in the idle look";
    startGame(1);
    form->mnuPause->trigger();
    EXPECT_TRUE(form->mnuPause->isChecked());
    EXPECT_TRUE(model->paused());
    EXPECT_EQ(player.last(), QStringLiteral("pause"));
    form->mnuPause->trigger();
    EXPECT_FALSE(form->mnuPause->isChecked());
    EXPECT_FALSE(model->paused());
}

TEST_F(MainWindowTest, WizardAnsweredNoChangesNothing) {
    startGame(2, 50, 20);
    model->tmrKlok_Timer();
    answerYes = false;
    QSignalSpy settings(form, &Form1::settingsRequested);
    form->mnuWizard_Click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, messagebox::Kind::YesNo);
    EXPECT_EQ(boxes[0].title, QStringLiteral("new game?"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Are you sure you want to quit current game?"));
    EXPECT_EQ(settings.count(), 0);
    EXPECT_TRUE(model->tmrKlok.isActive());
    EXPECT_TRUE(model->running());
    EXPECT_EQ(form->txtklok->text(), QStringLiteral("19"));
}

TEST_F(MainWindowTest, WizardAnsweredYesAbandonsTheGameAndOpensTheSettings) {
    startGame(2, 50, 20);
    form->tmrslider->start();
    form->mnuWizard_Click();
    EXPECT_FALSE(model->running());
    EXPECT_FALSE(model->tmrKlok.isActive());
    EXPECT_FALSE(form->tmrslider->isActive());
    EXPECT_TRUE(player.paused);
    EXPECT_FALSE(form->mnuPause->isEnabled());
    EXPECT_NE(quiz->wizard.settingsStep(), nullptr);
}

TEST_F(MainWindowTest, AFailedQuestionIsReportedAsAnError) {
    startGame(1);
    key(1, rightAnswer());
    state().liedpaden = state().liedpaden.mid(0, 2);
    finishDelay();
    ASSERT_GE(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, messagebox::Kind::Error);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The next question could not be opened")));
}

TEST_F(MainWindowTest, VolumeSliderSetsTheVolumeAndGivesTheKeysBackOnTheSecondTick) {
    EXPECT_EQ(form->slider1->minimum(), 0);
    EXPECT_EQ(form->slider1->maximum(), 100);
    EXPECT_EQ(form->slider1->value(), 50);

    form->show();
    form->slider1->setFocus();
    form->slider1->setValue(80);
    EXPECT_EQ(player.last(), QStringLiteral("volume 80"));
    EXPECT_TRUE(form->tmrslider->isActive());
    EXPECT_EQ(form->sliderteller, 2);
    form->tmrslider->stop();
    form->tmrslider_Timer();
    EXPECT_NE(form->focusWidget(), form->Text1);
    form->tmrslider_Timer();
    EXPECT_EQ(form->focusWidget(), form->Text1);
    EXPECT_FALSE(form->tmrslider->isActive());

    form->slider1->setFocus();
    emit form->slider1->sliderReleased();
    EXPECT_EQ(form->focusWidget(), form->Text1);
}

TEST_F(MainWindowTest, AGameStartClearsTheRevealOfAnAbandonedBiggerGame) {
    startGame(5, 50, 20);
    for (int p = 1; p <= 5; ++p)
        model->antwoorden(rightAnswer(), static_cast<int16_t>(p));
    ASSERT_FALSE(form->border[4]->isHidden());
    ASSERT_FALSE(form->bonus[4]->isHidden());
    form->mnuWizard_Click(); // Yes: abandoned during its reveal
    startGame(3, 50, 20);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(form->border[i]->isHidden()) << i;
        EXPECT_TRUE(form->bonus[i]->isHidden()) << i;
        EXPECT_TRUE(form->Imaget[i]->accessibleDescription().isEmpty()) << i;
    }
    for (QLineEdit* box : form->keuze)
        EXPECT_EQ(background(box), normalBackground());
}

TEST_F(MainWindowTest, PauseStaysOffFromAnAbandonUntilTheNextGame) {
    startGame(1, 50, 20);
    form->mnuWizard_Click();
    EXPECT_FALSE(form->mnuPause->isEnabled());
    const QStringList before = player.calls;
    form->mnuPause->trigger();
    model->tmrKlok_Timer();
    EXPECT_EQ(player.calls, before) << "the abandoned song stays paused";
    EXPECT_FALSE(model->tmrKlok.isActive());
    startGame(1, 50, 20);
    EXPECT_TRUE(form->mnuPause->isEnabled());
}

TEST_F(MainWindowTest, IntelligenceItemsFollowWhatThePlaylistCanServeAndTheChoiceIsRemembered) {
    QSettings().remove(QStringLiteral("answerChoice"));
    // No playlist loaded: the menu as it always was.
    EXPECT_TRUE(form->mnuRandom->isChecked());
    for (QAction* item : {form->mnuyear, form->mnuGenre, form->mnuyeargenre})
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
    settings.aantalspelers = 1;
    settings.aantalvragen = 50;
    settings.antwoordtijd = 20;
    state().maxvraagnummer = 32000;
    model->startGame(settings, paths, names, tags);
    EXPECT_TRUE(form->mnuyear->isEnabled());
    EXPECT_TRUE(form->mnuGenre->isEnabled()) << "four songs share Pop";
    EXPECT_TRUE(form->mnuyeargenre->isEnabled()) << "four pop songs of 1970";
    EXPECT_TRUE(form->mnuRandom->isChecked());

    form->mnuyear->trigger();
    EXPECT_TRUE(form->mnuyear->isChecked());
    EXPECT_FALSE(form->mnuRandom->isChecked()) << "one choice: one tick";
    EXPECT_EQ(model->answerChoice(), AnswerChoice::SameYear);
    form->mnuyear->trigger();
    EXPECT_TRUE(form->mnuyear->isChecked()) << "choosing the ticked item keeps it";

    // A playlist without years: the remembered choice waits, Random serves.
    for (SongTags& song : tags)
        song.year = 0;
    model->startGame(settings, paths, names, tags);
    EXPECT_FALSE(form->mnuyear->isEnabled());
    EXPECT_TRUE(form->mnuRandom->isChecked());
    EXPECT_EQ(model->answerChoice(), AnswerChoice::Random);
    // Years again: the remembered choice comes back.
    for (size_t i = 0; i < tags.size(); ++i)
        tags[i].year = static_cast<int16_t>(1970 + 10 * (i / 5));
    model->startGame(settings, paths, names, tags);
    EXPECT_TRUE(form->mnuyear->isChecked());
    EXPECT_EQ(model->answerChoice(), AnswerChoice::SameYear);
    QSettings().remove(QStringLiteral("answerChoice"));
}

TEST_F(MainWindowTest, SongVarietyOptionsComeAfterTheSpecsItemsOffByDefaultAndAreRemembered) {
    QSettings().remove(QStringLiteral("noSongTwice"));
    QSettings().remove(QStringLiteral("startSomewhere"));
    const QList<QAction*> items = form->mnuEdit->actions();
    const qsizetype timer = items.indexOf(form->mnuTimer->menuAction());
    EXPECT_GT(items.indexOf(form->mnuNoSongTwice), timer);
    EXPECT_GT(items.indexOf(form->mnuStartSomewhere), items.indexOf(form->mnuNoSongTwice));
    EXPECT_EQ(form->mnuNoSongTwice->text(), QStringLiteral("No song twice in a game"));
    EXPECT_EQ(form->mnuStartSomewhere->text(), QStringLiteral("Start somewhere in the song"));
    EXPECT_FALSE(form->mnuNoSongTwice->isChecked());
    EXPECT_FALSE(form->mnuStartSomewhere->isChecked());

    form->mnuStartSomewhere->trigger();
    startGame(1);
    EXPECT_GE(player.startPercents.last(), 10);
    EXPECT_TRUE(QSettings().value(QStringLiteral("startSomewhere")).toBool());
    // The next run finds it on.
    quiz.reset();
    quiz = std::make_unique<Quiz>(player, joysticks);
    EXPECT_TRUE(quiz->form.mnuStartSomewhere->isChecked());
    EXPECT_FALSE(quiz->form.mnuNoSongTwice->isChecked());
    QSettings().remove(QStringLiteral("startSomewhere"));
    form = &quiz->form;
    model = &quiz->model;
}
