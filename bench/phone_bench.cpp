// Phones answering a game, over WebSockets on loopback.
//   latency: five phones (twelve with --players 12) in a second process; each presses as soon as
//            its question opens, and times its press until the quiz tells it the answer is taken
//            (the answer is registered before that message leaves, so this bounds press-to-answer
//            from above) and until the reveal reaches it (all pressing at once, the last press
//            closes the question).
//   memory:  resident memory of the quiz before the phone server starts and with the phones
//            connected and playing.
//   crowd:   the same with 2,000 idle connections held by the server (its limits raised to hold
//            them all): the press latency, the memory they add, and the user-interface thread's
//            CPU while it refuses every further connection for three seconds.
// With --show the game is a show's Fastest finger round (its title card ended at once).
// Usage: phone_bench [--quick] [--crowd] [--players N] [--show]; the phones' side runs as
// phone_bench
// --phones PORT TOKEN..., the crowd as phone_bench --crowd-side PORT COUNT.
#include "bench/BenchFiles.h"
#include "bench/SilentPlayer.h"
#include "core/AnswerRouter.h"
#include "core/GameModel.h"
#include "core/GameState.h"
#include "platform/PhonePads.h"
#include "platform/PhoneServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The phones: one channel per token; each presses when a new question opens and reports, per
// press, the milliseconds until its answer was confirmed ("a 0.123") and until the reveal came
// ("r 0.456").
int phones(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString port = QString::fromLatin1(argv[2]);
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    QElapsedTimer clock;
    clock.start();
    for (int i = 3; i < argc; ++i) {
        auto socket = std::make_unique<QWebSocket>();
        QWebSocket* s = socket.get();
        const int answer = 1 + (i % 4);
        auto pressedAt = std::make_shared<qint64>(-1);
        auto awaitingAnswer = std::make_shared<bool>(false);
        auto awaitingReveal = std::make_shared<bool>(false);
        auto lastQuestion = std::make_shared<int>(0);
        QObject::connect(s, &QWebSocket::textMessageReceived, s, [=, &clock](const QString& text) {
            const QJsonObject view = QJsonDocument::fromJson(text.toUtf8()).object();
            const QString phase = view.value(QLatin1String("phase")).toString();
            const int question = view.value(QLatin1String("question")).toInt();
            if (phase == QLatin1String("open") && question != *lastQuestion) {
                *lastQuestion = question;
                *pressedAt = clock.nsecsElapsed();
                s->sendTextMessage(QStringLiteral(R"({"press":%1})").arg(answer));
                *awaitingAnswer = *awaitingReveal = true;
            } else if (phase == QLatin1String("answered") && *awaitingAnswer) {
                std::printf("a %.3f\n", (clock.nsecsElapsed() - *pressedAt) / 1e6);
                std::fflush(stdout);
                *awaitingAnswer = false;
            } else if (phase == QLatin1String("revealed") && *awaitingReveal) {
                std::printf("r %.3f\n", (clock.nsecsElapsed() - *pressedAt) / 1e6);
                std::fflush(stdout);
                *awaitingReveal = false;
                *pressedAt = -1;
            } else if (phase == QLatin1String("over")) {
                QCoreApplication::quit();
            }
        });
        s->open(QUrl(
            QStringLiteral("ws://127.0.0.1:%1/ws/%2").arg(port, QString::fromLatin1(argv[i]))));
        sockets.push_back(std::move(socket));
    }
    return QCoreApplication::exec();
}

// The crowd: COUNT idle connections, held until stdin closes; on a line "hammer SECONDS", as many
// further connections as it can make in that time, each closed again, and their count.
int crowd(char** argv) {
    const int port = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> held;
    for (int i = 0; i < count; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
            std::printf("crowd: connection %d failed\n", i);
            return 1;
        }
        held.push_back(s);
    }
    std::printf("held\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        double seconds = 0;
        if (std::sscanf(line, "hammer %lf", &seconds) != 1)
            continue;
        // Many at once, as a crowd of machines would: rounds of 64 connections in flight per
        // thread, each closed once it is through (or given up after a tenth of a second).
        std::atomic<long> made = 0;
        std::vector<std::thread> hammers;
        for (int t = 0; t < 4; ++t) {
            hammers.emplace_back([&] {
                QElapsedTimer clock;
                clock.start();
                while (clock.elapsed() < seconds * 1000) {
                    std::vector<pollfd> round;
                    for (int i = 0; i < 64; ++i) {
                        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
                        ::connect(s, reinterpret_cast<sockaddr*>(&server), sizeof server);
                        round.push_back({s, POLLOUT, 0});
                    }
                    ::poll(round.data(), round.size(), 100);
                    for (const pollfd& p : round) {
                        int error = 0;
                        socklen_t size = sizeof error;
                        ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size);
                        if ((p.revents & POLLOUT) && error == 0)
                            ++made;
                        ::close(p.fd);
                    }
                }
            });
        }
        for (std::thread& hammer : hammers)
            hammer.join();
        std::printf("%ld\n", made.load());
        std::fflush(stdout);
    }
    for (const int s : held)
        ::close(s);
    return 0;
}

double threadCpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Waits in the event loop, never spinning: the quiz's thread is measured meanwhile.
QByteArray readLine(QProcess& process, int timeoutMs) {
    QEventLoop waiting;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &waiting, [&] {
        if (process.canReadLine())
            waiting.quit();
    });
    QTimer::singleShot(timeoutMs, &waiting, &QEventLoop::quit);
    if (!process.canReadLine())
        waiting.exec();
    return process.readLine().trimmed();
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::strcmp(argv[1], "--phones") == 0)
        return phones(argc, argv);
    if (argc > 3 && std::strcmp(argv[1], "--crowd-side") == 0)
        return crowd(argv);
    QCoreApplication application(argc, argv);
    bool quick = false;
    bool withCrowd = false;
    bool show = false;
    for (int i = 1; i < argc; ++i) {
        quick = quick || std::strcmp(argv[i], "--quick") == 0;
        withCrowd = withCrowd || std::strcmp(argv[i], "--crowd") == 0;
        show = show || std::strcmp(argv[i], "--show") == 0;
    }
    constexpr int crowdSize = 2000;
    int players = 5;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--players") == 0)
            players = std::clamp(std::atoi(argv[i + 1]), 1, PlayerArray::count);
    }
    const int questions = quick ? 40 : 200;

    GameState state;
    SilentPlayer player;
    GameModel model(state, player);
    PhoneServer server;
    server.setAddress(QHostAddress::LocalHost);
    AnswerRouter router(model);
    PhonePads pads(model, server);
    router.addDevice(pads);

    QuizSettings settings;
    settings.playerCount = players;
    settings.questionCount = questions;
    settings.secondsToAnswer = 20;
    QStringList paths;
    QStringList names;
    for (int s = 0; s < 12; ++s) {
        paths << QStringLiteral("/songs/%1.mp3").arg(s);
        names << QStringLiteral("Song %1").arg(s);
    }
    for (int p = 1; p <= players; ++p) {
        settings.players(p).name = QStringLiteral("Phone %1").arg(p);
        settings.players(p).device = InputDevice::Phone;
    }
    // Warm up what a game touches before the first reading.
    model.startGame(settings, paths, names);
    model.gameEnd();
    const long before = benchfiles::residentKilobytes();

    if (withCrowd) {
        // Room for the whole crowd and the phones' own requests, and nobody timed out.
        PhoneServer::Limits limits;
        limits.connections.total = limits.connections.perAddress = crowdSize + players;
        limits.timeouts.headMs = limits.timeouts.idleMs = 600000;
        limits.reservedDescriptors = 16;
        rlimit files{};
        ::getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
        server.setLimits(limits);
    }
    QStringList tokens;
    for (int p = 1; p <= players; ++p)
        tokens << server.seat(p).path().mid(3);
    QProcess crowdSide;
    long withCrowdHeld = before;
    if (withCrowd) {
        crowdSide.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--crowd-side"), QString::number(server.port()),
                         QString::number(crowdSize)});
        if (readLine(crowdSide, 60000) != "held") {
            std::printf("crowd: the connections were not held\n");
            return 1;
        }
        QEventLoop settling;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &settling, [&] {
            if (server.openConnections() >= crowdSize)
                settling.quit();
        });
        look.start(50);
        QTimer::singleShot(10000, &settling, &QEventLoop::quit);
        settling.exec();
        withCrowdHeld = benchfiles::residentKilobytes();
    }
    QProcess phoneSide;
    phoneSide.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    phoneSide.start(QCoreApplication::applicationFilePath(),
                    QStringList{QStringLiteral("--phones"), QString::number(server.port())} +
                        tokens);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        bool all = true;
        for (int p = 1; p <= players; ++p)
            all = all && server.isConnected(p);
        if (all)
            break;
    }
    // Each reveal moves on after a quarter of a second (a phone may press four times a second);
    // the phones press as soon as the next question opens.
    QObject::connect(&model, &GameModel::revealed, &model, [&] {
        QTimer::singleShot(260, &model, [&] {
            for (int t = 0; t < 3 && model.running(); ++t)
                model.revealDelayTick();
        });
    });
    long during = 0;
    QObject::connect(&model, &GameModel::questionOpened, &model, [&](int number) {
        if (number == questions / 2)
            during = benchfiles::residentKilobytes();
    });
    // With the phones in, the server's limits are reached: every further connection is refused.
    int held = 0;
    double refusingCpu = 0;
    double refusingMs = 1;
    QByteArray refused;
    if (withCrowd) {
        held = server.openConnections();
        const double cpuBefore = threadCpuMs();
        QElapsedTimer hammering;
        hammering.start();
        crowdSide.write("hammer 3\n");
        refused = readLine(crowdSide, 20000);
        refusingMs = double(hammering.elapsed());
        refusingCpu = threadCpuMs() - cpuBefore;
    }
    if (show)
        settings.rounds = {
            {QStringLiteral("Fastest"), RoundType::FastestFinger, QuestionKind::Song, questions}};
    model.startGame(settings, paths, names);
    model.continueShow();
    // The quiz keeps running its event loop while the phones play.
    QEventLoop playing;
    QObject::connect(&phoneSide, &QProcess::finished, &playing, &QEventLoop::quit);
    QTimer::singleShot(600000, &playing, &QEventLoop::quit);
    playing.exec();
    const QList<QByteArray> lines = phoneSide.readAllStandardOutput().split('\n');
    std::vector<double> latencies;
    std::vector<double> toReveal;
    for (const QByteArray& line : lines) {
        if (line.startsWith("a "))
            latencies.push_back(line.mid(2).toDouble());
        else if (line.startsWith("r "))
            toReveal.push_back(line.mid(2).toDouble());
    }
    if (latencies.empty() || toReveal.empty()) {
        std::printf("phones: no answers came back\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::sort(toReveal.begin(), toReveal.end());
    if (withCrowd) {
        std::printf("crowd: %d idle connections held; press to answer over %zu presses by %d "
                    "phones: median %.3f ms, 99th %.3f ms, max %.3f ms\n",
                    held, latencies.size(), players, latencies[latencies.size() / 2],
                    latencies[latencies.size() * 99 / 100], latencies.back());
        std::printf("crowd: resident memory +%.1f MB while holding them\n",
                    (withCrowdHeld - before) / 1024.0);
        std::printf("crowd: user-interface thread %.1f%% of a core while refusing %s connections "
                    "in %.1f s\n",
                    100.0 * refusingCpu / refusingMs, refused.constData(), refusingMs / 1000.0);
        return 0;
    }
    std::printf("phones: press to answer taken over %zu presses by %d phones: median %.2f ms, "
                "99th %.2f ms, max %.2f ms\n",
                latencies.size(), players, latencies[latencies.size() / 2],
                latencies[latencies.size() * 99 / 100], latencies.back());
    std::printf("phones: press to reveal with %d phones pressing at once, over %zu presses: median "
                "%.2f ms, 99th %.2f ms, max %.2f ms\n",
                players, toReveal.size(), toReveal[toReveal.size() / 2],
                toReveal[toReveal.size() * 99 / 100], toReveal.back());
    std::printf("phones: resident memory %.1f MB before the server, %.1f MB with %d phones playing "
                "(+%.1f MB)\n",
                before / 1024.0, during / 1024.0, players, (during - before) / 1024.0);
    return 0;
}
