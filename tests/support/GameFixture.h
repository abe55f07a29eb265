#pragma once

#include "AnswerRouter.h"
#include "BorderShape.h"
#include "Form1.h"
#include "GameState.h"
#include "Joysticks.h"
#include "MessageBoxes.h"
#include "QuestionCycle.h"
#include "RandomNumbers.h"

#include "RecordingPlayer.h"
#include <QLineEdit>
#include <QTimer>

#include <QList>

#include <gtest/gtest.h>

#include <memory>

// A main window with the engine and the routing attached, silent audio, fresh state, and every
// message box answered and recorded instead of shown.
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameState();
        randomizeWithSeed(12345);
        messagebox::setAnswerer([this](const messagebox::Request& request) {
            boxes.append(request);
            return answerYes;
        });
        player = std::make_unique<RecordingPlayer>();
        form = std::make_unique<Form1>(*player);
        cycle = std::make_unique<QuestionCycle>(*form);
        router = std::make_unique<AnswerRouter>(*form, *cycle, joysticks());
    }

    void TearDown() override {
        router.reset();
        cycle.reset();
        form.reset();
        player.reset();
        messagebox::setAnswerer({});
    }

    // A song list of n entries named "Song 0".."Song n-1" with missing files (silent questions).
    static void songList(int n) {
        GameState& state = gameState();
        state.liedpaden.clear();
        state.liednamen.clear();
        for (int i = 0; i < n; ++i) {
            state.liedpaden.append(QStringLiteral("/nonexistent/song%1.wav").arg(i));
            state.liednamen.append(QStringLiteral("Song %1").arg(i));
        }
    }

    // Players 1..n on the two key sets and joysticks, keys "a".."d" for key set 1, "1".."4" for
    // key set 2, buttons 0..3 on joysticks.
    static void players(int n, int16_t questions = 50, int16_t seconds = 20) {
        GameState& state = gameState();
        state.aantalspelers = static_cast<int16_t>(n);
        state.aantalvragen = questions;
        state.antwoordtijd = seconds;
        state.maxvraagnummer = 32000;
        const char* keys[2][4] = {{"a", "b", "c", "d"}, {"1", "2", "3", "4"}};
        for (int p = 1; p <= n; ++p) {
            Player& player = state.spelers(p);
            player.spelernaam = QStringLiteral("P%1").arg(p);
            player.spelernummer = static_cast<int16_t>(p);
            player.geslacht = p % 2 ? QStringLiteral("male") : QStringLiteral("female");
            for (int k = 1; k <= 4; ++k) {
                player.knop(k) =
                    p <= 2 ? QString::fromLatin1(keys[p - 1][k - 1]) : QString::number(k - 1);
            }
        }
        state.kb1speler = n >= 1 ? 1 : 0;
        state.kb2speler = n >= 2 ? 2 : 0;
        state.joy1speler = n >= 3 ? 3 : 0;
        state.joy2speler = n >= 4 ? 4 : 0;
        state.joy3speler = n >= 5 ? 5 : 0;
    }

    void startGame(int n, int16_t questions = 50, int16_t seconds = 20, int songs = 10) {
        songList(songs);
        players(n, questions, seconds);
        cycle->launchGame();
    }

    // Runs the reveal delay to its end: three delay ticks and the watcher's next tick.
    void finishDelay() {
        for (int i = 0; i < 3; ++i)
            cycle->tmrdelay_Timer();
        cycle->tmrAntwoordenTonen_Timer();
    }

    int clock() const { return form->txtklok->text().toInt(); }

    std::unique_ptr<RecordingPlayer> player;
    std::unique_ptr<Form1> form;
    std::unique_ptr<QuestionCycle> cycle;
    std::unique_ptr<AnswerRouter> router;
    QList<messagebox::Request> boxes;
    bool answerYes = true;
};
