/*
 * Drives the question cycle without real time by calling the form's timer handlers directly.
 * tmrKlok_Timer counts the clock down, tmrAntwoordenTonen_Timer closes the question once all
 * answers are in, and tmrdelay_Timer steps the reveal delay. Answers come as key presses through
 * the router or as direct antwoorden calls. The tests read gameState(), the form's widgets, the
 * message boxes and the recording player to check opening, time-out, reveal, scoring, one answer
 * per player, pause, the wizard menu, a failed opening and a game's end.
 */
#include "BorderShape.h"
#include "Colours.h"
#include "GameFixture.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>

namespace {

// The Base role is the box's fill colour, which the tests check for red clocks and green right
// answers.
QColor background(const QLineEdit* box) {
    return box->palette().color(QPalette::Base);
}
// The application palette's Base is the colour of an untouched box.
QColor normalBackground() {
    return QApplication::palette().color(QPalette::Base);
}

} // namespace

class QuestionCycleTest : public GameFixture {
protected:
    // The slot of a wrong answer in the running question.
    int wrongAnswer() const { return gameState().juistantwoord == 1 ? 2 : 1; }
    int rightAnswer() const { return gameState().juistantwoord; }
    // knop gives the player's key for that answer, and the router takes it as it would a real key
    // press.
    void key(int player, int answer) {
        router->keyPressed(gameState().spelers(player).knop(answer));
    }
};

TEST_F(QuestionCycleTest, GameStartOpensQuestionOne) {
    // Two players, 50 questions, 20 seconds a question.
    startGame(2, 50, 20);
    const GameState& state = gameState();
    EXPECT_EQ(form->txthoofd->text(), QStringLiteral("1 ~ What artist/song?"));
    EXPECT_EQ(form->txtklok->text(), QStringLiteral("20"));
    EXPECT_EQ(state.vraagnummer, 1);
    EXPECT_EQ(state.maxlied, 9);
    EXPECT_TRUE(form->tmrKlok->isActive());
    EXPECT_TRUE(form->tmrAntwoordenTonen->isActive());
    EXPECT_TRUE(form->Timer(1)->isActive());
    EXPECT_FALSE(form->Timer(2)->isActive());
    EXPECT_TRUE(form->mnuPause->isEnabled());
    EXPECT_FALSE(form->mnuPause->isChecked());
    EXPECT_TRUE(form->isIdleLook() == false);
    EXPECT_TRUE(player->last().startsWith(QStringLiteral("playFile /nonexistent/")));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(form->naam[i]->text(), QStringLiteral("P%1").arg(i + 1));
        EXPECT_FALSE(form->naam[i]->isHidden());
        EXPECT_EQ(form->score[i]->text(), QStringLiteral("0"));
    }
    // Player 1 shows the imgman picture and player 2 the imgvrouw one, compared as images.
    EXPECT_EQ(form->Imaget[0]->pixmap().toImage(), form->imgman->pixmap().toImage());
    EXPECT_EQ(form->Imaget[1]->pixmap().toImage(), form->imgvrouw->pixmap().toImage());
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(form->naam[i]->isHidden());
}

TEST_F(QuestionCycleTest, ClockCountsDownTurnsRedFromFiveAndTimesOutOneTickAfterZero) {
    startGame(1, 50, 20);
    // Twenty ticks take the clock from 20 to 0 with the question still open at 0; only the 21st
    // tick times out.
    for (int expected = 19; expected >= 0; --expected) {
        cycle->tmrKlok_Timer();
        ASSERT_EQ(clock(), expected);
        EXPECT_EQ(background(form->txtklok) == colourFromWord(colours::red), expected <= 5)
            << expected;
    }
    EXPECT_TRUE(form->tmrKlok->isActive());
    EXPECT_FALSE(form->tmrdelay->isActive());
    cycle->tmrKlok_Timer();
    EXPECT_FALSE(form->tmrKlok->isActive());
    EXPECT_TRUE(form->tmrdelay->isActive());
    // vertraging starts at 3, one step per delay tick before the next question.
    EXPECT_EQ(gameState().vertraging, 3);
    EXPECT_EQ(player->last(), QStringLiteral("stop"));
    // The time-out closes the question and its pause at once.
    EXPECT_FALSE(form->mnuPause->isEnabled());
    EXPECT_FALSE(cycle->answersOpen());

    // Nobody answered: revealed at the first delay tick with black frames, nobody scores.
    cycle->tmrdelay_Timer();
    EXPECT_FALSE(form->border[0]->isHidden());
    EXPECT_EQ(form->border[0]->borderColor(), colours::black);
    // The right answer's box turns light green at the reveal.
    EXPECT_EQ(background(form->keuze[static_cast<size_t>(rightAnswer() - 1)]),
              colourFromWord(colours::lightGreen));
    EXPECT_EQ(form->score[0]->text(), QStringLiteral("0"));
    EXPECT_TRUE(form->bonus[0]->isHidden());
    EXPECT_EQ(form->Imaget[0]->accessibleDescription(), QStringLiteral("no answer"));
}

TEST_F(QuestionCycleTest, LastAnswerClosesTheQuestionAtTheNextWatcherTick) {
    startGame(2, 50, 20);
    // Two ticks leave 18 seconds, which player 1's right answer keeps as its points.
    cycle->tmrKlok_Timer();
    cycle->tmrKlok_Timer(); // 18 left
    key(1, rightAnswer());
    // With one of two players in, the watcher tick keeps the question open.
    cycle->tmrAntwoordenTonen_Timer();
    EXPECT_TRUE(form->tmrKlok->isActive());
    EXPECT_TRUE(form->border[0]->isHidden()) << "answers stay secret until the reveal";
    key(2, wrongAnswer());
    // The second answer completes the set, so this watcher tick stops the clock, starts the delay
    // and reveals.
    cycle->tmrAntwoordenTonen_Timer();
    EXPECT_FALSE(form->tmrKlok->isActive());
    EXPECT_TRUE(form->tmrdelay->isActive());
    EXPECT_FALSE(form->mnuPause->isEnabled());
    EXPECT_EQ(clock(), 18) << "the clock stops where it stood";
    EXPECT_NE(player->last(), QStringLiteral("stop")) << "the song plays on";

    EXPECT_EQ(form->score[0]->text(), QStringLiteral("18"));
    EXPECT_EQ(form->bonus[0]->text(), QStringLiteral("+18"));
    EXPECT_FALSE(form->bonus[0]->isHidden());
    EXPECT_EQ(form->border[0]->borderColor(), colours::forAnswer(rightAnswer()));
    // answerNumber on the frame records which slot the player chose.
    EXPECT_EQ(form->border[0]->answerNumber(), rightAnswer());
    // The wrong answer is framed in its colour but scores nothing.
    EXPECT_FALSE(form->border[1]->isHidden());
    EXPECT_EQ(form->border[1]->borderColor(), colours::forAnswer(wrongAnswer()));
    EXPECT_TRUE(form->bonus[1]->isHidden());
    EXPECT_EQ(form->score[1]->text(), QStringLiteral("0"));
    EXPECT_EQ(form->keuze[static_cast<size_t>(rightAnswer() - 1)]->accessibleDescription(),
              QStringLiteral("right answer"));
    EXPECT_EQ(form->Imaget[1]->accessibleDescription(),
              QStringLiteral("answer %1").arg(wrongAnswer()));
}

TEST_F(QuestionCycleTest, ThreeDelayTicksThenTheNextQuestionOpensClean) {
    startGame(2, 50, 20);
    for (int i = 0; i < 17; ++i)
        cycle->tmrKlok_Timer(); // 3 left: red
    // Both players are right at 3 seconds left, so both scores become 3.
    key(1, rightAnswer());
    key(2, rightAnswer());
    cycle->tmrAntwoordenTonen_Timer();
    cycle->tmrdelay_Timer();
    cycle->tmrdelay_Timer();
    // A watcher tick during the delay changes nothing.
    cycle->tmrAntwoordenTonen_Timer();
    EXPECT_EQ(gameState().vraagnummer, 1) << "still in the delay";
    // The third delay tick brings vertraging to 0; the next watcher tick opens question 2 and sets
    // it to -1.
    cycle->tmrdelay_Timer();
    EXPECT_EQ(gameState().vertraging, 0);
    cycle->tmrAntwoordenTonen_Timer();

    const GameState& state = gameState();
    EXPECT_EQ(state.vraagnummer, 2);
    EXPECT_EQ(state.vertraging, -1);
    EXPECT_EQ(form->txthoofd->text(), QStringLiteral("2 ~ What artist/song?"));
    EXPECT_EQ(form->txtklok->text(), QStringLiteral("20"));
    // The red clock from question 1 must go back to the normal colour.
    EXPECT_EQ(background(form->txtklok), normalBackground());
    EXPECT_TRUE(form->tmrKlok->isActive());
    EXPECT_FALSE(form->tmrdelay->isActive());
    EXPECT_TRUE(form->mnuPause->isEnabled());
    // The answered count, every chosen answer, kb1geantwoord and kb2geantwoord are all expected
    // back at 0.
    EXPECT_EQ(state.aantalgeantwoord, 0);
    EXPECT_EQ(state.spelers(1).gekozenantwoord, 0);
    EXPECT_EQ(state.spelers(2).gekozenantwoord, 0);
    EXPECT_EQ(state.kb1geantwoord, 0);
    EXPECT_EQ(state.kb2geantwoord, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(form->border[i]->isHidden());
        EXPECT_TRUE(form->bonus[i]->isHidden());
        EXPECT_EQ(form->border[i]->borderColor(), colours::black);
        EXPECT_TRUE(form->Imaget[i]->accessibleDescription().isEmpty());
    }
    for (QLineEdit* box : form->keuze) {
        EXPECT_EQ(background(box), normalBackground());
        EXPECT_TRUE(box->accessibleDescription().isEmpty());
    }
    EXPECT_EQ(form->score[0]->text(), QStringLiteral("3"));
    EXPECT_EQ(form->score[1]->text(), QStringLiteral("3"));
}

TEST_F(QuestionCycleTest, ScoresTheSecondsLeftIncludingZero) {
    struct Case {
        int ticks;
        const char* points;
    };
    // Three ticks leave 17 points, and twenty leave 0, where an answer still counts and shows +0.
    // The score label is the bonus without its plus sign.
    for (const Case c : {Case{3, "+17"}, Case{20, "+0"}}) {
        SCOPED_TRACE(c.points);
        startGame(1, 50, 20);
        for (int i = 0; i < c.ticks; ++i)
            cycle->tmrKlok_Timer();
        key(1, rightAnswer());
        cycle->tmrAntwoordenTonen_Timer();
        EXPECT_EQ(form->bonus[0]->text(), QString::fromLatin1(c.points));
        EXPECT_EQ(form->score[0]->text(), QString::fromLatin1(c.points).mid(1));
    }
}

TEST_F(QuestionCycleTest, TwoRightPlayersEarnTheirOwnSeconds) {
    // On a 30-second clock, player 2 answers at 29 left and player 1 at 19, and each scores their
    // own time.
    startGame(2, 50, 30);
    cycle->tmrKlok_Timer();
    key(2, rightAnswer()); // 29 left
    for (int i = 0; i < 10; ++i)
        cycle->tmrKlok_Timer();
    key(1, rightAnswer()); // 19 left
    cycle->tmrAntwoordenTonen_Timer();
    EXPECT_EQ(form->score[0]->text(), QStringLiteral("19"));
    EXPECT_EQ(form->score[1]->text(), QStringLiteral("29"));
}

TEST_F(QuestionCycleTest, PlayersFourAndFiveNeverShowWithThreePlayers) {
    startGame(3, 50, 20);
    key(1, rightAnswer());
    key(2, rightAnswer());
    // Player 3 answers through antwoorden, and the count is set to three by hand before the
    // watcher tick reveals.
    cycle->antwoorden(QString::number(rightAnswer()), 3);
    gameState().aantalgeantwoord = 3;
    cycle->tmrAntwoordenTonen_Timer();
    for (int i = 3; i < 5; ++i) {
        // The frames, bonuses, names and scores of the two unused players stay hidden.
        EXPECT_TRUE(form->border[i]->isHidden());
        EXPECT_TRUE(form->bonus[i]->isHidden());
        EXPECT_TRUE(form->naam[i]->isHidden());
        EXPECT_TRUE(form->score[i]->isHidden());
    }
    EXPECT_FALSE(form->border[2]->isHidden());
}

TEST_F(QuestionCycleTest, OneAnswerPerPlayerPerQuestion) {
    startGame(2, 50, 20);
    // antwoorden returns true for a player's first answer and false for a second, which leaves the
    // first choice and its 20 seconds in place.
    EXPECT_TRUE(cycle->antwoorden(QStringLiteral("2"), 1));
    cycle->tmrKlok_Timer();
    EXPECT_FALSE(cycle->antwoorden(QStringLiteral("3"), 1));
    EXPECT_EQ(gameState().spelers(1).gekozenantwoord, 2);
    EXPECT_EQ(gameState().spelers(1).resttijd, 20);
    // A player answering through a second device is not counted twice: the question waits.
    gameState().aantalgeantwoord = 1;
    gameState().kb2speler = 1;
    gameState().spelers(1).knop1 = QStringLiteral("x");
    router->keyPressed(QStringLiteral("x"));
    EXPECT_EQ(gameState().aantalgeantwoord, 1);
    // The answered count stays at 1 of 2, so the watcher keeps the clock running.
    cycle->tmrAntwoordenTonen_Timer();
    EXPECT_TRUE(form->tmrKlok->isActive());
}

TEST_F(QuestionCycleTest, NoAnswerAfterTheTimeOutAndTheQuestionIsStillRevealed) {
    startGame(2, 50, 10);
    key(1, rightAnswer());
    // Eleven ticks on a 10-second clock: ten down to 0, then the time-out.
    for (int i = 0; i <= 10; ++i)
        cycle->tmrKlok_Timer(); // time-out
    key(2, rightAnswer());
    // Player 2's key after the time-out is not taken.
    EXPECT_EQ(gameState().aantalgeantwoord, 1);
    EXPECT_EQ(gameState().spelers(2).gekozenantwoord, 0);
    cycle->tmrAntwoordenTonen_Timer();
    cycle->tmrdelay_Timer();
    EXPECT_FALSE(form->border[0]->isHidden());
    // Player 1 answered before any tick, so scores all 10 seconds.
    EXPECT_EQ(form->score[0]->text(), QStringLiteral("10"));
    EXPECT_EQ(form->Imaget[1]->accessibleDescription(), QStringLiteral("no answer"));
    EXPECT_FALSE(cycle->antwoorden(QStringLiteral("1"), 2));
    EXPECT_EQ(form->border[1]->borderColor(), colours::black);
}

TEST_F(QuestionCycleTest, PauseInIdleLookChangesNothingAndTwicePausesAndResumes) {
    // Before any game, pause neither checks the menu nor touches the player.
    form->mnuPause_Click();
    EXPECT_FALSE(form->mnuPause->isChecked());
    EXPECT_TRUE(player->calls.isEmpty());

    startGame(1, 50, 20);
    for (int i = 0; i < 4; ++i)
        cycle->tmrKlok_Timer();
    form->mnuPause_Click();
    EXPECT_TRUE(form->mnuPause->isChecked());
    EXPECT_FALSE(form->tmrKlok->isActive());
    EXPECT_EQ(player->last(), QStringLiteral("pause"));
    key(1, rightAnswer());
    EXPECT_EQ(gameState().aantalgeantwoord, 0) << "paused: no answers";
    form->mnuPause_Click();
    EXPECT_FALSE(form->mnuPause->isChecked());
    EXPECT_TRUE(form->tmrKlok->isActive());
    EXPECT_EQ(player->last(), QStringLiteral("play"));
    // The clock resumes from 16, where four ticks left it.
    EXPECT_EQ(clock(), 16);
    cycle->tmrKlok_Timer();
    EXPECT_EQ(clock(), 15);
}

TEST_F(QuestionCycleTest, WizardAnsweredNoChangesNothing) {
    startGame(2, 50, 20);
    cycle->tmrKlok_Timer();
    // With answerYes false, the yes/no box is answered No.
    answerYes = false;
    QSignalSpy settings(form.get(), &Form1::settingsRequested);
    form->mnuWizard_Click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, messagebox::Kind::YesNo);
    EXPECT_EQ(boxes[0].title, QStringLiteral("new game?"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Are you sure you want to quit current game?"));
    EXPECT_EQ(settings.count(), 0);
    EXPECT_TRUE(form->tmrKlok->isActive());
    EXPECT_TRUE(form->tmrAntwoordenTonen->isActive());
    EXPECT_TRUE(cycle->answersOpen());
    // Nothing moved: the clock still shows the 19 from its one tick.
    EXPECT_EQ(clock(), 19);
}

TEST_F(QuestionCycleTest, WizardAbandonStopsTheWholeCycle) {
    startGame(5, 50, 20);
    key(1, rightAnswer());
    key(2, rightAnswer());
    // Players 3 to 5 answer directly and the count is set to five, so the watcher tick enters the
    // reveal delay. tmrslider is started here so the abandon must stop it as well.
    cycle->antwoorden(QStringLiteral("1"), 3);
    cycle->antwoorden(QStringLiteral("1"), 4);
    cycle->antwoorden(QStringLiteral("1"), 5);
    gameState().aantalgeantwoord = 5;
    cycle->tmrAntwoordenTonen_Timer(); // into the reveal delay
    form->tmrslider->start();
    QSignalSpy settings(form.get(), &Form1::settingsRequested);
    // playFile calls are counted before the wizard, to show it starts no song.
    const int songsBefore =
        static_cast<int>(player->calls.filter(QStringLiteral("playFile")).size());
    form->mnuWizard_Click();
    EXPECT_EQ(settings.count(), 1);
    for (QTimer* timer : {form->tmrKlok, form->tmrdelay, form->tmrAntwoordenTonen, form->Timer(1),
                          form->Timer(2), form->Timer(3), form->tmrslider})
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
    EXPECT_TRUE(player->paused);
    EXPECT_EQ(gameState().vraagnummer, 1);
    // kb1geantwoord and kb2geantwoord keep their values of 1.
    EXPECT_EQ(gameState().kb1geantwoord, 1);
    EXPECT_EQ(gameState().kb2geantwoord, 1);
    EXPECT_FALSE(cycle->answersOpen());
    EXPECT_EQ(player->calls.filter(QStringLiteral("playFile")).size(), songsBefore)
        << "no song behind the wizard";
}

TEST_F(QuestionCycleTest, SecondFailureOpeningAQuestionEndsTheGameWithTheScoresSoFar) {
    startGame(1, 50, 20);
    QSignalSpy ended(cycle.get(), &QuestionCycle::gameEnded);
    key(1, rightAnswer());
    cycle->tmrAntwoordenTonen_Timer();
    // The song list breaks down behind the game.
    gameState().liedpaden = gameState().liedpaden.mid(0, 2);
    // Two paths are fewer than the four different songs a question needs. Opening question 2
    // therefore fails with an error box and ends the game, with player 1's 20 points kept.
    finishDelay();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, messagebox::Kind::Error);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("four different songs")));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(form->score[0]->text(), QStringLiteral("20"));
    EXPECT_FALSE(form->tmrAntwoordenTonen->isActive());
    EXPECT_FALSE(form->tmrKlok->isActive());
}

TEST_F(QuestionCycleTest, GameEndsAfterTheLastQuestionAndTheNextGameStartsClean) {
    startGame(2, 50, 20);
    QSignalSpy ended(cycle.get(), &QuestionCycle::gameEnded);
    // In each question 16 ticks leave 4 seconds and a red clock, player 1 answers right and player
    // 2 wrong, so player 1 ends with 50 × 4 = 200.
    for (int q = 1; q <= 50; ++q) {
        ASSERT_EQ(gameState().vraagnummer, q);
        for (int i = 0; i < 16; ++i)
            cycle->tmrKlok_Timer(); // red
        key(1, rightAnswer());
        key(2, wrongAnswer());
        cycle->tmrAntwoordenTonen_Timer();
        finishDelay();
    }
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(gameState().vraagnummer, 50) << "no 51st question";
    EXPECT_TRUE(player->paused);
    EXPECT_FALSE(form->tmrAntwoordenTonen->isActive());
    EXPECT_FALSE(form->tmrKlok->isActive());
    EXPECT_FALSE(form->mnuPause->isEnabled());
    EXPECT_TRUE(form->border[0]->isHidden());
    EXPECT_TRUE(form->bonus[0]->isHidden());
    EXPECT_EQ(form->score[0]->text(), QStringLiteral("200"));
    // The clock keeps its red after the last question.
    EXPECT_EQ(background(form->txtklok), colourFromWord(colours::red));

    // A new game: normal clock colour, scores and answers reset, even the fifth player's.
    gameState().spelers(5).gekozenantwoord = 3;
    // A stale answer for player 5 and a stale score label show that startGame resets all five
    // players, not just those playing.
    form->score[4]->setText(QStringLiteral("99"));
    startGame(2, 50, 20);
    EXPECT_EQ(background(form->txtklok), normalBackground());
    EXPECT_EQ(gameState().spelers(5).gekozenantwoord, 0);
    EXPECT_EQ(form->score[0]->text(), QStringLiteral("0"));
    EXPECT_EQ(form->score[4]->text(), QStringLiteral("0"));
    EXPECT_EQ(gameState().vraagnummer, 1);
}
