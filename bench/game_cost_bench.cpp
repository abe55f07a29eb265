// A running game's cost and answer latency, on the real timers.
//   cpu:     one question open for 30 s, CPU of the whole process: two players on the key sets,
//            then five players (two key sets, three owned SDL virtual joysticks), the joysticks
//            looked at, then with a stand-in for their input devices.
//   memory:  resident memory after a 50-question game with real playback (null output).
//   play again: from the click on Play again to the next song sounding, five players.
//   latency: from a key event reaching the key catcher to the reveal, one player, 1,000 answers;
//            from a joystick button going down to the reveal, one player, 1,000 answers, with an
//            input device and looked at.
#include "app/Quiz.h"
#include "bench/BenchFiles.h"
#include "bench/BigScreen.h"
#include "bench/DemoSongs.h"
#include "core/RandomNumbers.h"
#include "platform/Joysticks.h"
#include "platform/MediaPlayer.h"
#include "ui/main/KeyCatcher.h"
#include "ui/results/ResultsWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Lets the program run on its own timers, as it does in a game.
void run(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs until the question's answers are revealed (the reveal delay has started).
void waitForReveal(const GameModel& cycle) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cycle.revealDelayRunning())
            loop.quit();
    });
    poll.start(0);
    loop.exec();
}

void printLatencies(const char* what, std::vector<double> latencies) {
    std::sort(latencies.begin(), latencies.end());
    std::printf("latency: %s over %zu answers: median %.2f ms, 99th %.2f ms, max %.2f ms\n", what,
                latencies.size(), latencies[latencies.size() / 2],
                latencies[latencies.size() * 99 / 100], latencies.back());
}

void players(GameState& state, int count, int seconds) {
    state.playerCount = count;
    state.questionCount = 50;
    state.secondsToAnswer = seconds;
    const char* keys[2] = {"asdf", "hjkl"};
    for (int p = 1; p <= count; ++p) {
        for (int n = 1; n <= 4; ++n)
            state.players(p).button(n) =
                p <= 2 ? QString(QLatin1Char(keys[p - 1][n - 1])) : QString::number(n - 1);
        state.players(p).name = QStringLiteral("P%1").arg(p);
        state.players(p).device = p <= 2 ? keySet(p) : joystick(p - 2);
    }
}

void typeKey(MainWindow& form, const QString& key) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QApplication::sendEvent(form.findChild<QWidget*>(QStringLiteral("keyCatcher")), &press);
}

} // namespace

int main(int argc, char** argv) {
    // The games played here are kept in a hall of fame of the run's own, not the user's.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    useOffscreen3840x2160();
    QApplication application(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    // --full-screen: the CPU figure only, with the window filling a 3840x2160 screen.
    const bool fullScreen = argc > 1 && std::strcmp(argv[1], "--full-screen") == 0;
    const bool cpuOnly = fullScreen || (argc > 1 && std::strcmp(argv[1], "--cpu-only") == 0);
    // --show: the latencies only, in a show's Fastest finger round.
    const bool show = argc > 1 && std::strcmp(argv[1], "--show") == 0;
    randomizeWithSeed(3);
    MediaPlayer player(MediaPlayer::Output::Null);
    Joysticks joysticks;
    Quiz quiz(player, joysticks);
    // The results open with the final standings: Play again is there at once.
    quiz.standingsMilliseconds = 0;
    GameState& state = quiz.state;
    GameModel& cycle = quiz.model;
    MainWindow& form = quiz.mainWindow;

    // 1. CPU with one question open.
    Joysticks::initialiseSubsystem();
    for (int j = 0; j < 3; ++j) {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 16, 1);
        joysticks.openJoystick(j + 1, index);
    }
    useDemoSongs(state);
    players(state, 5, 60);
    if (fullScreen) {
        form.setFullScreenMode(true);
        form.showFullScreen();
    }
    const int seconds = quick || show ? 5 : 30;
    auto measureCpu = [&](int count, const char* what) {
        players(state, count, 60);
        cycle.launchGame();
        run(1000);
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        run(seconds * 1000);
        const double cpuUsed = cpuSeconds() - cpuBefore;
        std::printf("cpu: %.2f%% of one core over %.1f s, one question open, %s, %dx%d\n",
                    100.0 * cpuUsed / (wall.elapsed() / 1000.0), wall.elapsed() / 1000.0, what,
                    form.width(), form.height());
        cycle.gameEnd();
        if (quiz.resultsWindow())
            quiz.resultsWindow()->close();
    };
    measureCpu(2, "2 players on the key sets");
    measureCpu(5, "5 players, 3 of them on joysticks looked at every 3 ms");
    // A kernel input device makes its descriptor readable when a button moves; SDL's virtual
    // joysticks have none, so a pipe written at each press stands in for it.
    std::array<std::array<int, 2>, 3> devices{};
    for (int j = 0; j < 3; ++j) {
        if (::pipe(devices[static_cast<size_t>(j)].data()) != 0)
            return 1;
        joysticks.watchDescriptor(j + 1, devices[static_cast<size_t>(j)][0]);
    }
    measureCpu(5, "5 players, 3 of them on joysticks with an input device");

    if (cpuOnly)
        return 0;

    if (!show) {
        // 2. Memory after a 50-question game, every song really started.
        cycle.launchGame();
        for (int q = 1; q <= 50; ++q) {
            run(40);
            for (int p = 1; p <= 2; ++p)
                typeKey(form, state.players(p).button(1 + q % 4));
            for (int p = 3; p <= 5; ++p)
                cycle.submitAnswer(p, 2);
            cycle.watchQuestion();
            for (int i = 0; i < 3; ++i)
                cycle.revealDelayTick();
            cycle.watchQuestion();
        }
        run(500);
        std::printf("memory: %ld MB resident after a 50-question game\n",
                    benchfiles::residentKilobytes() / 1024);

        // 2b. Play again: five players (a key set, a joystick, three seated phones), from the click
        // on Play again to the next song sounding.
        state.playerCount = 5;
        state.players(2).device = InputDevice::Joystick1;
        for (int p = 3; p <= 5; ++p) {
            state.players(p).device = InputDevice::Phone;
            quiz.phones.seat(p);
        }
        state.questionCount = 1;
        std::vector<double> playAgain;
        int sounded = 0;
        QObject::connect(&player, &MediaPlayer::playbackStarted, &player, [&] { ++sounded; });
        for (int round = 0; round < (quick ? 3 : 10); ++round) {
            cycle.launchGame();
            run(40);
            cycle.gameEnd();
            ResultsWindow* results = quiz.resultsWindow();
            QPushButton* button = nullptr;
            for (QPushButton* b :
                 results ? results->findChildren<QPushButton*>() : QList<QPushButton*>())
                if (b->accessibleName() == QStringLiteral("Play again"))
                    button = b;
            if (!button || !button->isEnabled()) {
                std::printf("play again: not offered\n");
                break;
            }
            run(20);
            const int before = sounded;
            QElapsedTimer clock;
            clock.start();
            button->click();
            while (sounded == before && clock.elapsed() < 5000)
                QCoreApplication::processEvents(
                    QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            playAgain.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            cycle.gameEnd();
            if (quiz.resultsWindow())
                quiz.resultsWindow()->close();
        }
        if (!playAgain.empty()) {
            std::sort(playAgain.begin(), playAgain.end());
            std::printf(
                "play again: click to the next song sounding, 5 players (key set, joystick, 3 "
                "phones), median %.1f ms, max %.1f ms over %zu games\n",
                playAgain[playAgain.size() / 2], playAgain.back(), playAgain.size());
        }
        quiz.phones.stop();
        players(state, 5, 60);
    }

    // 3. Answer latency, one player.
    players(state, 1, 60);
    state.questionCount = 30000;
    if (show)
        state.rounds = {
            {QStringLiteral("Fastest"), RoundType::FastestFinger, QuestionKind::Song, 30000}};
    cycle.launchGame();
    cycle.continueShow();
    std::vector<double> latencies;
    const int answers = quick ? 100 : 1000;
    for (int i = 0; i < answers; ++i) {
        run(2);
        QElapsedTimer clock;
        clock.start();
        typeKey(form, state.players(1).button(1 + i % 4));
        waitForReveal(cycle);
        latencies.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        for (int t = 0; t < 3; ++t)
            cycle.revealDelayTick();
        cycle.watchQuestion();
    }
    printLatencies("key to reveal", latencies);

    // 4. Button latency, one player on joystick 1: with its input device, then looked at.
    state.players(1).device = InputDevice::Joystick1;
    for (int n = 1; n <= 4; ++n)
        state.players(1).button(n) = QString::number(n - 1);
    SDL_Joystick* pad = SDL_JoystickOpen(0);
    for (const bool withDevice : {true, false}) {
        if (!withDevice)
            joysticks.openJoystick(1, 0); // lets go of the stand-in device
        cycle.launchGame();
        cycle.continueShow();
        latencies.clear();
        for (int i = 0; i < answers; ++i) {
            // Somewhere between two looks.
            run(2 + i % 4);
            QElapsedTimer clock;
            clock.start();
            SDL_JoystickSetVirtualButton(pad, i % 4, 1);
            if (withDevice && ::write(devices[0][1], "e", 1) != 1)
                return 1;
            waitForReveal(cycle);
            latencies.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            SDL_JoystickSetVirtualButton(pad, i % 4, 0);
            if (withDevice && ::write(devices[0][1], "e", 1) != 1)
                return 1;
            run(joysticks.watchInterval * 2);
            for (int t = 0; t < 3; ++t)
                cycle.revealDelayTick();
        }
        printLatencies(withDevice ? "button to reveal (input device)"
                                  : "button to reveal (looked at)",
                       latencies);
        cycle.gameEnd();
        if (quiz.resultsWindow())
            quiz.resultsWindow()->close();
    }
    SDL_JoystickClose(pad);
    player.shutdown();
    return 0;
}
