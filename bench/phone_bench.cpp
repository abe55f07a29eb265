// Phones answering a game, over WebSockets on loopback.
//   latency: five phones in a second process; each presses as soon as its question opens, and
//            times its press until the quiz tells it the answer is taken (the answer is
//            registered before that message leaves, so this bounds press-to-answer from above).
//   memory:  resident memory of the quiz before the phone server starts and with five phones
//            connected and playing.
// Usage: phone_bench [--quick]; the phones' side runs as phone_bench --phones PORT TOKEN...
#include "bench/BenchFiles.h"
#include "core/AnswerRouter.h"
#include "core/GameModel.h"
#include "core/GameState.h"
#include "core/SongPlayer.h"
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
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

class SilentPlayer final : public SongPlayer {
public:
    void playFile(const QString&, int) override {}
    void play() override {}
    void pause() override {}
    void stop() override {}
    void setVolume(int) override {}
    void shutdown() override {}
};

// The phones: one channel per token; each presses when a new question opens and reports, one
// line per press, the milliseconds until its answer was confirmed.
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
        auto lastQuestion = std::make_shared<int>(0);
        QObject::connect(s, &QWebSocket::textMessageReceived, s, [=, &clock](const QString& text) {
            const QJsonObject view = QJsonDocument::fromJson(text.toUtf8()).object();
            const QString phase = view.value(QLatin1String("phase")).toString();
            const int question = view.value(QLatin1String("question")).toInt();
            if (phase == QLatin1String("open") && question != *lastQuestion) {
                *lastQuestion = question;
                *pressedAt = clock.nsecsElapsed();
                s->sendTextMessage(QStringLiteral(R"({"press":%1})").arg(answer));
            } else if (phase == QLatin1String("answered") && *pressedAt >= 0) {
                std::printf("%.3f\n", (clock.nsecsElapsed() - *pressedAt) / 1e6);
                std::fflush(stdout);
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

} // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::strcmp(argv[1], "--phones") == 0)
        return phones(argc, argv);
    QCoreApplication application(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    constexpr int players = 5;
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

    QStringList tokens;
    for (int p = 1; p <= players; ++p)
        tokens << server.seat(p).path().mid(3);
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
    model.startGame(settings, paths, names);
    // The quiz keeps running its event loop while the phones play.
    QEventLoop playing;
    QObject::connect(&phoneSide, &QProcess::finished, &playing, &QEventLoop::quit);
    QTimer::singleShot(600000, &playing, &QEventLoop::quit);
    playing.exec();
    const QList<QByteArray> lines = phoneSide.readAllStandardOutput().split('\n');
    std::vector<double> latencies;
    for (const QByteArray& line : lines) {
        if (!line.isEmpty())
            latencies.push_back(line.toDouble());
    }
    if (latencies.empty()) {
        std::printf("phones: no answers came back\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("phones: press to answer taken over %zu presses by %d phones: median %.2f ms, "
                "99th %.2f ms, max %.2f ms\n",
                latencies.size(), players, latencies[latencies.size() / 2],
                latencies[latencies.size() * 99 / 100], latencies.back());
    std::printf("phones: resident memory %.1f MB before the server, %.1f MB with %d phones playing "
                "(+%.1f MB)\n",
                before / 1024.0, during / 1024.0, players, (during - before) / 1024.0);
    return 0;
}
