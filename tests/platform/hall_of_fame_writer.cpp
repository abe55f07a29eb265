// Stores one game in the hall of fame given, then begins a second and waits inside its
// transaction, saying "inside" on its output, until it is killed.
#include "platform/HallOfFame.h"

#include <QCoreApplication>

#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 2;
    HallOfFame hall(QString::fromLocal8Bit(argv[1]));
    if (!hall.open())
        return 3;
    GameResults game;
    game.questions = 10;
    game.secondsToAnswer = 20;
    game.playlist = QStringLiteral("/music/kept.m3u");
    game.names = {QStringLiteral("Kept")};
    game.scores = {42};
    if (!hall.store(game))
        return 4;
    hall.setInsideStoreHook([] {
        std::puts("inside");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(60));
    });
    game.names = {QStringLiteral("Lost")};
    hall.store(game);
    return 0;
}
