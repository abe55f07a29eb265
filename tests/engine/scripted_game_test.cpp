/*
 * Plays a seeded 50-question game with five players through the fixture's question cycle, stepping
 * its timers by hand instead of waiting for them. Players 1 and 2 answer through the key router,
 * players 3 to 5 through the cycle's answer call, each at a random second or not at all. After
 * each question closes, the shown bonuses are summed and checked against the score fields and
 * against the seconds left at each right answer.
 */
#include "GameFixture.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <random>

// A whole game of 50 questions with five players who answer at random moments, right or wrong,
// or not at all. What the players were shown must add up to their final scores.
TEST_F(GameFixture, ScriptedGameScoresEqualThePointsShown) {
    startGame(5, 50, 20, 14);
    // A fixed seed makes every run play the same script.
    std::mt19937 script(2024);
    std::array<int, 5> shownPoints{};
    std::array<int, 5> expectedPoints{};
    QSignalSpy ended(cycle.get(), &QuestionCycle::gameEnded);

    for (int q = 1; q <= 50; ++q) {
        ASSERT_EQ(gameState().vraagnummer, q);
        ASSERT_EQ(form->txthoofd->text(), QStringLiteral("%1 ~ What artist/song?").arg(q));
        // Each player's moment (seconds into the question) and choice; -1 = no answer.
        std::array<int, 5> moment{};
        std::array<int, 5> choice{};
        for (int p = 0; p < 5; ++p) {
            // Moments -3 to -1 and 22 never meet a second of the loop below, which runs 0 to 21,
            // so about 4 in 26 players skip a question; a moment after the question has closed is
            // never reached either.
            moment[p] = std::uniform_int_distribution<int>(-3, 22)(script);
            choice[p] = std::uniform_int_distribution<int>(1, 4)(script);
        }
        const int right = gameState().juistantwoord;
        bool closed = false;
        for (int second = 0; second <= 21 && !closed; ++second) {
            for (int p = 0; p < 5; ++p) {
                if (moment[p] != second)
                    continue;
                // Read before the answer: a right, counted answer earns exactly the seconds left
                // at that moment.
                const int secondsLeft = clock();
                const int before = gameState().aantalgeantwoord;
                // Players 1 and 2 go through their keys; for the rest, the cycle's answer call
                // only reports whether it accepted, so the test counts the answer itself.
                if (p < 2) {
                    router->keyPressed(gameState().spelers(p + 1).knop(choice[p]));
                } else if (cycle->antwoorden(QString::number(choice[p]),
                                             static_cast<int16_t>(p + 1))) {
                    gameState().aantalgeantwoord++;
                }
                if (gameState().aantalgeantwoord > before && choice[p] == right)
                    expectedPoints[p] += secondsLeft;
            }
            // Showing answers first lets a question everyone has answered close before the clock
            // ticks; otherwise tmrKlok_Timer counts down and may close it on time-out.
            cycle->tmrAntwoordenTonen_Timer();
            if (form->tmrdelay->isActive()) {
                closed = true;
                break;
            }
            cycle->tmrKlok_Timer();
            closed = form->tmrdelay->isActive();
        }
        ASSERT_TRUE(closed);
        cycle->tmrdelay_Timer(); // reveals a timed-out question
        for (int p = 0; p < 5; ++p) {
            // A hidden bonus field means no points; otherwise its first character is skipped and
            // the rest read as the number.
            QLineEdit* bonus = form->bonus[static_cast<size_t>(p)];
            if (!bonus->isHidden())
                shownPoints[p] += bonus->text().mid(1).toInt();
        }
        // Two more delay steps and showing the answers open the next question, or end the game
        // after question 50.
        cycle->tmrdelay_Timer();
        cycle->tmrdelay_Timer();
        cycle->tmrAntwoordenTonen_Timer();
    }
    EXPECT_EQ(ended.count(), 1);
    int total = 0;
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(form->score[static_cast<size_t>(p)]->text().toInt(), shownPoints[p])
            << "player " << p + 1;
        EXPECT_EQ(shownPoints[p], expectedPoints[p]) << "player " << p + 1;
        total += shownPoints[p];
    }
    // Guards against every check passing only because nobody scored.
    EXPECT_GT(total, 0);
}
