// Repaint of the main window when a question opens and when its reveal shows, windowed and in
// full screen at 3840x2160, in the same run: medians over many repaints, in milliseconds. Then the
// same at 3840x2160 for twelve players in three teams (two rows and the team line), and in a show:
// the second round's title card, and the reveal in the first.
#include "app/Quiz.h"
#include "bench/BigScreen.h"
#include "bench/DemoSongs.h"
#include "core/RandomNumbers.h"
#include "core/Teams.h"
#include "platform/Joysticks.h"
#include "platform/MediaPlayer.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the change left to repaint, painted and flushed as the event loop does it.
double repaintMilliseconds(QWidget&) {
    QElapsedTimer clock;
    clock.start();
    QApplication::processEvents();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Every player answers; the answers vary from question to question.
void answerAll(GameModel& model, int question) {
    for (int p = 1; p <= model.state().playerCount; ++p)
        model.submitAnswer(p, 1 + (p + question) % 4);
}

void players(GameState& state, int count, int teamCount = 0) {
    state.playerCount = count;
    state.questionCount = 250;
    state.secondsToAnswer = 30;
    state.teams = teamCount > 0 ? teams::offeredTeams(teamCount) : QList<Team>{};
    for (int p = 1; p <= count; ++p) {
        state.players(p).name = QStringLiteral("Player %1").arg(p);
        state.players(p).gender = p % 2 ? Gender::Male : Gender::Female;
        state.players(p).team = teams::dealtTo(p, teamCount);
    }
}

void measure(const char* mode, Quiz& quiz, int rounds) {
    std::vector<double> opening;
    std::vector<double> reveal;
    GameModel& model = quiz.model;
    model.launchGame();
    QApplication::processEvents();
    for (int i = 0; i < rounds; ++i) {
        answerAll(model, i);
        reveal.push_back(repaintMilliseconds(quiz.mainWindow));
        for (int t = 0; t < 3; ++t)
            model.revealDelayTick();
        model.watchQuestion();
        opening.push_back(repaintMilliseconds(quiz.mainWindow));
    }
    std::printf(
        "%s: question opens, repaint median %.2f ms; reveal shows, repaint median %.2f ms\n", mode,
        median(opening), median(reveal));
}

// A show of two rounds, played up to the second round's card again and again.
void measureShow(Quiz& quiz, int rounds) {
    std::vector<double> card;
    std::vector<double> reveal;
    GameModel& model = quiz.model;
    quiz.state.rounds = {
        {QStringLiteral("Warm-up"), RoundType::PointBuilder, QuestionKind::Song, 1},
        {QStringLiteral("Name the artist"), RoundType::FastestFinger, QuestionKind::Song, 1}};
    for (int i = 0; i < rounds; ++i) {
        model.launchGame();
        model.continueShow();
        QApplication::processEvents();
        answerAll(model, i);
        reveal.push_back(repaintMilliseconds(quiz.mainWindow));
        for (int t = 0; t < 3; ++t)
            model.revealDelayTick();
        model.watchQuestion();
        card.push_back(repaintMilliseconds(quiz.mainWindow));
        model.abandon();
    }
    quiz.state.rounds.clear();
    std::printf("3840x2160, a show, 12 players in 3 teams: title card shows, repaint median %.2f "
                "ms; reveal shows, repaint median %.2f ms\n",
                median(card), median(reveal));
}

} // namespace

int main(int argc, char** argv) {
    useOffscreen3840x2160();
    QApplication application(argc, argv);
    randomizeWithSeed(5);
    MediaPlayer player(MediaPlayer::Output::Null);
    Joysticks joysticks;
    Quiz quiz(player, joysticks);
    useDemoSongs(quiz.state);
    players(quiz.state, 5);

    quiz.mainWindow.show();
    measure("windowed", quiz, 60);

    quiz.mainWindow.setFullScreenMode(true);
    QApplication::processEvents();
    std::printf("full screen: %dx%d, scale %.2f\n", quiz.mainWindow.width(),
                quiz.mainWindow.height(), quiz.mainWindow.scale());
    measure("3840x2160", quiz, 60);
    quiz.model.abandon();
    players(quiz.state, 12, 3);
    measure("3840x2160, 12 players in 3 teams", quiz, 60);
    quiz.model.abandon();
    measureShow(quiz, 60);
    player.shutdown();
    return 0;
}
