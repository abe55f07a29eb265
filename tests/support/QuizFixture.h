#pragma once

#include "GameFixture.h"
#include "Joysticks.h"
#include "MessageBoxes.h"
#include "Quiz.h"
#include "RandomNumbers.h"
#include "RecordingPlayer.h"
#include "WindowHelpers.h"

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
            model->tmrdelay_Timer();
        model->tmrAntwoordenTonen_Timer();
    }

    // Wizard, then the demo playlist chosen in the settings step that opens.
    Form2* settingsStepWithDemoPlaylist() {
        form->mnuWizard_Click();
        Form2* settings = quiz->wizard.settingsStep();
        if (settings) {
            settings->showOpenDialog = [](QWidget*, const QString& start) {
                return start + QStringLiteral("/demo.m3u");
            };
            settings->Command1_Click();
        }
        return settings;
    }

    int rightAnswer() { return state().juistantwoord; }
    int wrongAnswer() { return state().juistantwoord == 1 ? 2 : 1; }
    // Player p presses the key of answer n.
    void key(int p, int n) { quiz->keySets.keyPressed(state().spelers(p).knop(n)); }

    RecordingPlayer player;
    Joysticks joysticks;
    std::unique_ptr<Quiz> quiz;
    Form1* form = nullptr;
    GameModel* model = nullptr;
    QList<messagebox::Request> boxes;
    bool answerYes = true;
};
