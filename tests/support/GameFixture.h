#pragma once

#include "core/GameModel.h"
#include "core/GameState.h"
#include "core/RandomNumbers.h"
#include "tests/support/RecordingPlayer.h"

#include <QList>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

// The game model on a fresh state with a player that only records what it is asked, a fixed
// random sequence, and the model's signals recorded.
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        randomizeWithSeed(12345);
        model = std::make_unique<GameModel>(state, player);
        QObject::connect(model.get(), &GameModel::revealed, model.get(),
                         [this](const GameModel::Reveal& reveal) { reveals.append(reveal); });
        QObject::connect(model.get(), &GameModel::questionFailed, model.get(),
                         [this](const QString& message) { failures.append(message); });
        QObject::connect(model.get(), &GameModel::gameEnded, model.get(),
                         [this](const GameResults& results) { ended.append(results); });
    }

public:
    // A song list of n entries named "Song 0".."Song n-1" with missing files (silent questions).
    static void songList(GameState& state, int n) {
        state.songPaths.clear();
        state.songNames.clear();
        for (int i = 0; i < n; ++i) {
            state.songPaths.append(QStringLiteral("/nonexistent/song%1.wav").arg(i));
            state.songNames.append(QStringLiteral("Song %1").arg(i));
        }
    }

    // Players 1..n on the two key sets, the joysticks and then phones, keys "a".."d" for key set
    // 1, "1".."4" for key set 2, buttons 0..3 on joysticks, "1".."4" on phones.
    static void players(GameState& state, int n, int questions = 50, int seconds = 20) {
        state.playerCount = n;
        state.questionCount = questions;
        state.secondsToAnswer = seconds;
        const char* keys[2][4] = {{"a", "b", "c", "d"}, {"1", "2", "3", "4"}};
        for (int p = 1; p <= n; ++p) {
            Player& player = state.players(p);
            player.name = QStringLiteral("P%1").arg(p);
            player.number = p;
            player.gender = p % 2 ? Gender::Male : Gender::Female;
            player.device = p <= 2 ? keySet(p) : p <= 5 ? joystick(p - 2) : InputDevice::Phone;
            for (int k = 1; k <= 4; ++k) {
                player.button(k) = p <= 2   ? QString::fromLatin1(keys[p - 1][k - 1])
                                   : p <= 5 ? QString::number(k - 1)
                                            : QString::number(k);
            }
        }
    }

    // A game of n players on `songs` songs, launched: shared by every fixture that plays one.
    static void startGame(GameState& state, GameModel& model, int n, int questions, int seconds,
                          int songs) {
        songList(state, songs);
        players(state, n, questions, seconds);
        model.launchGame();
    }

    // Runs the reveal delay to its end: three delay ticks and the watcher's next tick.
    static void finishDelay(GameModel& model) {
        for (int i = 0; i < 3; ++i)
            model.revealDelayTick();
        model.watchQuestion();
    }

    // The slot of the right answer and of a wrong one in the running question.
    static int wrongAnswerOf(const GameState& state) { return state.rightAnswer == 1 ? 2 : 1; }

protected:
    void startGame(int n, int questions = 50, int seconds = 20, int songs = 10) {
        startGame(state, *model, n, questions, seconds, songs);
    }
    void finishDelay() { finishDelay(*model); }
    int rightAnswer() const { return state.rightAnswer; }
    int wrongAnswer() const { return wrongAnswerOf(state); }

    GameState state;
    RecordingPlayer player;
    std::unique_ptr<GameModel> model;
    QList<GameModel::Reveal> reveals;
    QList<QString> failures;
    QList<GameResults> ended;
};
