// The hall of fame: the cost of keeping a game on the user-interface thread (each commit reaches
// the disk), and opening the window on a database of 10,000 games.
#include "platform/HallOfFame.h"
#include "ui/results/HallOfFameWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Size of the database the window is opened on: the first 200 games go through HallOfFame::store
// and are timed, the other 9,800 are written directly afterwards.
constexpr int games = 10000;

// Builds game n deterministically, each field cycling with n; for n = 7: 30 questions, 20 seconds,
// playlist "party 0", players 7 to 9 with scores 259, 360 and 461, ended seven minutes before now.
GameResults game(int n) {
    GameResults results;
    results.questions = 10 + 10 * (n % 5);
    results.secondsToAnswer = 10 + 10 * (n % 3);
    results.playlist = QStringLiteral("/music/party %1.m3u").arg(n % 7);
    results.endedAt = QDateTime::currentDateTime().addSecs(-n * 60);
    results.options = {QStringLiteral("random answers")};
    for (int p = 0; p < 3; ++p) {
        results.names.append(QStringLiteral("Player %1").arg((n + p) % 40));
        results.scores.append((n * 37 + p * 101) % 900);
        results.devices.append(InputDevice::KeySet1);
        results.rightAnswers.append(n % 10);
        results.answersGiven.append(10);
        results.secondsTaken.append(80);
    }
    return results;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("hall.sqlite"));
    std::vector<double> storeMs;
    {
        // The block ends this HallOfFame before the same file is opened again for the bulk load.
        HallOfFame hall(file);
        if (!hall.open()) {
            std::printf("hall of fame: %s\n", qPrintable(hall.whyUnavailable()));
            return 1;
        }
        // Each store is timed on its own.
        for (int n = 0; n < 200; ++n) {
            QElapsedTimer clock;
            clock.start();
            hall.store(game(n));
            storeMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
    }
    // With 200 samples the median is element 100 and the 99th percentile element 198.
    std::sort(storeMs.begin(), storeMs.end());
    std::printf("hall of fame: storing a game (3 players, synchronous commit) median %.2f ms, "
                "99th %.2f ms, max %.2f ms over %zu games\n",
                storeMs[storeMs.size() / 2], storeMs[storeMs.size() * 99 / 100], storeMs.back(),
                storeMs.size());
    // The rest of the 10,000 in one transaction, as the program would have stored them.
    {
        HallOfFame hall(file);
        hall.open();
        // A separately named connection leaves the default one alone; it must be out of scope
        // before removeDatabase below, which is why it lives inside this block.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bulk"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery query(db);
        // Synchronous commits off and a single transaction only speed up the load, which is not
        // measured.
        query.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        db.transaction();
        for (int n = 200; n < games; ++n) {
            const GameResults g = game(n);
            query.prepare(QStringLiteral("INSERT INTO games (ended_at, source, questions, seconds, "
                                         "options) VALUES (?, ?, ?, ?, ?)"));
            query.addBindValue(g.endedAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
            query.addBindValue(g.playlist);
            query.addBindValue(g.questions);
            query.addBindValue(g.secondsToAnswer);
            query.addBindValue(g.options.join(QStringLiteral(", ")));
            query.exec();
            // The new games row id becomes the first column of that game's three players rows.
            const qint64 id = query.lastInsertId().toLongLong();
            for (int p = 0; p < 3; ++p) {
                query.prepare(
                    QStringLiteral("INSERT INTO players VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
                // The eight values are bound positionally, in the players table's column order;
                // the device is written as a fixed string rather than taken from g.devices.
                for (const QVariant& v :
                     {QVariant(id), QVariant(p + 1), QVariant(g.names[p]), QVariant("keyboard(1)"),
                      QVariant(g.scores[p]), QVariant(g.rightAnswers[p]),
                      QVariant(g.answersGiven[p]), QVariant(g.secondsTaken[p])})
                    query.addBindValue(v);
                query.exec();
            }
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bulk"));
    std::vector<double> openMs;
    // Each round times everything from opening the file to one pass of the event loop after show,
    // so reading and laying out the rows are included.
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer clock;
        clock.start();
        HallOfFame hall(file);
        hall.open();
        HallOfFameWindow window(hall);
        window.show();
        QApplication::processEvents();
        openMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        // The row counts are printed once, from the first round.
        if (round == 0)
            std::printf("hall of fame: %d games, %lld best rows, %lld last games shown\n",
                        hall.gameCount(), static_cast<long long>(window.bestRows().size()),
                        static_cast<long long>(window.lastGameRows().size()));
    }
    // With five rounds the median is element 2.
    std::sort(openMs.begin(), openMs.end());
    std::printf("hall of fame: opening the window on %d games median %.1f ms, max %.1f ms\n", games,
                openMs[openMs.size() / 2], openMs.back());
    return 0;
}
