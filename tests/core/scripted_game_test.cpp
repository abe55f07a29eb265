#include "tests/support/GameFixture.h"

#include <random>

// A whole game of 50 questions with five players who answer at random moments, right or wrong,
// or not at all. What the reveals showed must add up to the final scores.
TEST_F(GameFixture, ScriptedGameScoresEqualThePointsShown) {
    startGame(5, 50, 20, 14);
    std::mt19937 script(2024);
    std::array<int, 5> shownPoints{};
    std::array<int, 5> expectedPoints{};

    for (int q = 1; q <= 50; ++q) {
        ASSERT_EQ(state.questionNumber, q);
        // Each player's moment (seconds into the question) and choice; -1 = no answer.
        std::array<int, 5> moment{};
        std::array<int, 5> choice{};
        for (int p = 0; p < 5; ++p) {
            moment[p] = std::uniform_int_distribution<int>(-3, 22)(script);
            choice[p] = std::uniform_int_distribution<int>(1, 4)(script);
        }
        const int right = state.rightAnswer;
        const qsizetype revealsBefore = reveals.size();
        bool closed = false;
        for (int second = 0; second <= 21 && !closed; ++second) {
            for (int p = 0; p < 5; ++p) {
                if (moment[p] != second)
                    continue;
                const int secondsLeft = model->clock();
                if (model->submitAnswer(p + 1, choice[p]) && choice[p] == right)
                    expectedPoints[p] += secondsLeft;
            }
            model->watchQuestion();
            if (model->revealDelayRunning()) {
                closed = true;
                break;
            }
            model->clockTick();
            closed = model->revealDelayRunning();
        }
        ASSERT_TRUE(closed);
        model->revealDelayTick(); // reveals a timed-out question
        ASSERT_EQ(reveals.size(), revealsBefore + 1);
        const GameModel::Reveal& reveal = reveals.last();
        for (int p = 0; p < 5; ++p) {
            if (reveal.answers.at(p) == reveal.rightSlot)
                shownPoints[p] += reveal.points.at(p);
        }
        model->revealDelayTick();
        model->revealDelayTick();
        model->watchQuestion();
    }
    ASSERT_EQ(ended.size(), 1);
    int total = 0;
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(ended[0].scores.at(p), shownPoints[p]) << "player " << p + 1;
        EXPECT_EQ(model->score(p + 1), shownPoints[p]) << "player " << p + 1;
        EXPECT_EQ(shownPoints[p], expectedPoints[p]) << "player " << p + 1;
        total += shownPoints[p];
    }
    EXPECT_GT(total, 0);
}
