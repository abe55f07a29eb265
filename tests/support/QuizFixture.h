#pragma once

#include "app/Quiz.h"
#include "core/RandomNumbers.h"
#include "platform/Joysticks.h"
#include "platform/MessageBoxes.h"
#include "tests/support/GameFixture.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/WindowHelpers.h"

#include <QList>

#include <gtest/gtest.h>

#include <memory>

// The whole quiz wired as the program wires it, with a recording song player, and every message
// box answered and recorded instead of shown.
class QuizFixture : public ::testing::Test {
protected:
    void SetUp() override {
        randomizeWithSeed(12345);
        messagebox::setAnswerer([this](const messagebox::Request& request) {
            boxes.append(request);
            return answerYes;
        });
        quiz = std::make_unique<Quiz>(player, joysticks);
        form = &quiz->form;
        model = &quiz->model;
    }

    void TearDown() override {
        quiz.reset();
        joysticks.closeAll();
        messagebox::setAnswerer({});
    }

    GameState& state() { return quiz->state; }

    void startGame(int n, int16_t questions = 50, int16_t seconds = 20, int songs = 10) {
        GameFixture::songList(state(), songs);
        GameFixture::players(state(), n, questions, seconds);
        model->launchGame();
    }

    // Runs the reveal delay to its end: three delay ticks and the watcher's next tick.
    void finishDelay() {
        for (int i = 0; i < 3; ++i)
            model->revealDelayTick();
        model->watchQuestion();
    }

    // Wizard, then the demo playlist chosen in the settings step that opens.
    SettingsStep* settingsStepWithDemoPlaylist() {
        form->openWizard();
        SettingsStep* settings = quiz->wizard.settingsStep();
        if (settings) {
            settings->showOpenDialog = [](QWidget*, const QString& start) {
                return start + QStringLiteral("/demo.m3u");
            };
            settings->Command1_Click();
        }
        return settings;
    }

    int rightAnswer() { return state().rightAnswer; }
    int wrongAnswer() { return state().rightAnswer == 1 ? 2 : 1; }
    // Player p presses the key of answer n.
    void key(int p, int n) { quiz->keySets.keyPressed(state().players(p).button(n)); }

    RecordingPlayer player;
    Joysticks joysticks;
    std::unique_ptr<Quiz> quiz;
    MainWindow* form = nullptr;
    GameModel* model = nullptr;
    QList<messagebox::Request> boxes;
    bool answerYes = true;
};
