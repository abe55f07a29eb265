/*
 * Tests the hall of fame against real SQLite files in a scratch folder. Games are stored, reopened
 * and read back, and best scores are kept per question count and answer time, or per show format.
 * A writer killed inside its transaction loses only that game, and files that are not the hall's
 * own are refused untouched. The CSV export is parsed back with Python's csv module. Each test
 * calls open() before anything else; when it fails, whyUnavailable() gives the reason, store()
 * returns false and lastGames() comes back empty.
 */
#include "platform/HallOfFame.h"
#include "tests/support/TestFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Builds a finished game with a fixed playlist, end time and two options. Seat 0 plays on key set
// 1 and every other seat on a phone. Every seat gets 3 right answers out of 4 given and 10 seconds
// taken; 10 seconds over 4 answers is the 2.5 average that the tests read back.
GameResults game(int questions, int seconds, const QStringList& names, const QList<int>& scores) {
    GameResults results;
    results.questions = questions;
    results.secondsToAnswer = seconds;
    results.playlist = QStringLiteral("/music/party.m3u");
    results.endedAt = QDateTime(QDate(2026, 12, 13), QTime(21, 30));
    results.options = {QStringLiteral("same year"), QStringLiteral("no song twice")};
    results.names = names;
    results.scores = scores;
    for (qsizetype i = 0; i < names.size(); ++i) {
        results.devices.append(i == 0 ? InputDevice::KeySet1 : InputDevice::Phone);
        results.rightAnswers.append(3);
        results.answersGiven.append(4);
        results.secondsTaken.append(10);
    }
    return results;
}

// Joins the SHA-256 of the file's bytes with its modification time in milliseconds. A refused file
// then counts as untouched only if both its content and its timestamp stay the same.
QByteArray fingerprint(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) +
           QByteArray::number(QFileInfo(file).lastModified().toMSecsSinceEpoch());
}

} // namespace

// The first scope destroys its HallOfFame before the second one opens the same file, as a later
// run of the program would; two live instances on one file are refused, as the busy case below
// shows.
TEST(HallOfFameTest, GamesAreStoredAndReadBackWithTheBestPerLengthAndTime) {
    ScratchFolder scratch;
    const QString file = scratch.path(QStringLiteral("data/hall.sqlite"));
    {
        HallOfFame hall(file);
        ASSERT_TRUE(hall.open()) << hall.whyUnavailable().toStdString();
        // An empty hall answers -1 for a length and time it has no game for.
        EXPECT_EQ(hall.bestScore(10, 20), -1);
        ASSERT_TRUE(hall.store(game(10, 20, {"Ann", "Bob"}, {120, 150})));
        ASSERT_TRUE(hall.store(game(10, 20, {"Cy"}, {150})));
        ASSERT_TRUE(hall.store(game(50, 10, {"Dee", "Eve"}, {300, 80})));
    }
    // Read again by the next run of the program.
    HallOfFame hall(file);
    ASSERT_TRUE(hall.open());
    EXPECT_EQ(hall.gameCount(), 3);
    // Newest first: last[0] is the 50-question game stored last, and last[1] is Cy's one-player
    // game before it.
    const QList<HallOfFame::Game> last = hall.lastGames(2);
    ASSERT_EQ(last.size(), 2);
    EXPECT_EQ(last[0].questions, 50);
    EXPECT_EQ(last[1].players.size(), 1);
    EXPECT_EQ(last[1].players[0].name, QStringLiteral("Cy"));
    const HallOfFame::Game& newest = last[0];
    EXPECT_EQ(newest.secondsToAnswer, 10);
    EXPECT_EQ(newest.source, QStringLiteral("/music/party.m3u"));
    EXPECT_EQ(newest.endedAt, QDateTime(QDate(2026, 12, 13), QTime(21, 30)));
    EXPECT_EQ(newest.options, (QStringList{"same year", "no song twice"}));
    ASSERT_EQ(newest.players.size(), 2);
    EXPECT_EQ(newest.players[1].name, QStringLiteral("Eve"));
    EXPECT_EQ(newest.players[1].device, InputDevice::Phone);
    EXPECT_EQ(newest.players[0].device, InputDevice::KeySet1);
    EXPECT_EQ(newest.players[1].score, 80);
    EXPECT_EQ(newest.players[1].rightAnswers, 3);
    // The stored 10 seconds over 4 answers read back as an average of 2.5 seconds.
    EXPECT_DOUBLE_EQ(newest.players[1].averageSeconds, 2.5);

    // One entry per pair of question count and answer time, here 50/10 before 10/20; Dee's 300
    // beats Eve's 80 on the first board.
    const QList<HallOfFame::Best> best = hall.bestScores();
    ASSERT_EQ(best.size(), 2);
    EXPECT_EQ(best[0].questions, 50);
    EXPECT_EQ(best[0].name, QStringLiteral("Dee"));
    EXPECT_EQ(best[1].questions, 10);
    EXPECT_EQ(best[1].score, 150);
    // Bob and Cy both reach 150 on the 10/20 board; Bob's game was stored first, so the entry
    // stays his.
    EXPECT_EQ(best[1].name, QStringLiteral("Bob")) << "a tie goes to the first to reach it";
    EXPECT_EQ(hall.bestScore(10, 20), 150);
    // The same question count with another answer time is a separate board, and this one has no
    // games.
    EXPECT_EQ(hall.bestScore(10, 30), -1);

    // Twelve players, the last of them with a twenty-character name and a new best.
    QStringList twelve;
    QList<int> scores;
    // Players 1 to 11 score 10 to 110, so index 10 holds 110. The twelfth player's 160 then beats
    // the earlier 150 on the 10/20 board.
    for (int p = 1; p <= 11; ++p) {
        twelve.append(QStringLiteral("Player %1").arg(p));
        scores.append(p * 10);
    }
    twelve.append(QStringLiteral("Alexandra Montgomery"));
    scores.append(160);
    ASSERT_TRUE(hall.store(game(10, 20, twelve, scores)));
    const HallOfFame::Game party = hall.lastGames(1).at(0);
    ASSERT_EQ(party.players.size(), 12);
    EXPECT_EQ(party.players[11].name, QStringLiteral("Alexandra Montgomery"));
    EXPECT_EQ(party.players[10].score, 110);
    EXPECT_EQ(hall.bestScore(10, 20), 160);
    // Index 1 is still the 10/20 board, because the 50/10 entry stays first.
    EXPECT_EQ(hall.bestScores().at(1).name, QStringLiteral("Alexandra Montgomery"));
}

// The writer program, whose path comes from a build macro, stores a game for "Kept", then starts a
// second store and sleeps inside that transaction until it is killed.
TEST(HallOfFameTest, AWriterKilledInsideItsTransactionLosesOnlyThatGame) {
    ScratchFolder scratch;
    const QString file = scratch.path(QStringLiteral("hall.sqlite"));
    QProcess writer;
    writer.start(QStringLiteral(VELKORA_HALL_OF_FAME_WRITER), {file});
    ASSERT_TRUE(writer.waitForStarted());
    ASSERT_TRUE(
        waitUntil([&] { return writer.readAllStandardOutput().contains("inside"); }, 20000));
    writer.kill(); // SIGKILL: no chance to finish or roll back
    ASSERT_TRUE(writer.waitForFinished());

    // Reopening must discard the unfinished transaction: exactly the one kept game is left, and
    // the file still takes a new game, giving a count of 2.
    HallOfFame hall(file);
    ASSERT_TRUE(hall.open()) << hall.whyUnavailable().toStdString();
    const QList<HallOfFame::Game> games = hall.lastGames(10);
    ASSERT_EQ(games.size(), 1);
    ASSERT_EQ(games[0].players.size(), 1);
    EXPECT_EQ(games[0].players[0].name, QStringLiteral("Kept"));
    EXPECT_TRUE(hall.store(game(10, 20, {"After"}, {1})));
    EXPECT_EQ(hall.gameCount(), 2);
}

// Four files the hall must not take over: plain text, a SQLite header followed by junk, a real
// database whose schema version is above the hall's, and a symlink to an unrelated database.
TEST(HallOfFameTest, ADamagedNewerOrBusyDatabaseIsNeverWrittenTo) {
    ScratchFolder scratch;
    const QString garbage = scratch.write(QStringLiteral("garbage.sqlite"), "my shopping list\n");
    // The 16 bytes are the standard SQLite header string including its trailing NUL, so the file
    // looks like a database until its pages are read.
    QByteArray damagedBytes("SQLite format 3", 16);
    damagedBytes += QByteArray(4096, '\x7f');
    const QString damaged = scratch.write(QStringLiteral("damaged.sqlite"), damagedBytes);
    const QString newer = scratch.path(QStringLiteral("newer.sqlite"));
    {
        // A separate named connection builds the newer file. It is closed and removed from Qt's
        // connection registry before the hall opens the same path.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("n"));
        db.setDatabaseName(newer);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE future (x)")));
        // A user_version above any the hall writes marks the file as made by a newer program.
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA user_version = 99")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("n"));
    // A link to another database of the user's: never followed, so never turned to WAL nor given
    // tables.
    const QString other = scratch.path(QStringLiteral("notes.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("o"));
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE notes (x)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("o"));
    const QString link = scratch.path(QStringLiteral("link.sqlite"));
    ASSERT_TRUE(QFile::link(other, link));
    // Taken before the loop, so the checks after it can show that nothing reached the target
    // through the link.
    const QByteArray otherBefore = fingerprint(other);
    const struct {
        QString file;
        const char* says;
    } cases[] = {{garbage, "not a database"},
                 {damaged, "left as it is"},
                 {newer, "newer Velkora"},
                 {link, "is a link to another file"}};
    // For each file, open() fails with a reason naming the case, stores are refused and reads are
    // empty. The bytes and modification time must be unchanged, and no -wal file may appear, since
    // one would show that the file had been switched to WAL journaling.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QByteArray before = fingerprint(c.file);
        HallOfFame hall(c.file);
        EXPECT_FALSE(hall.open());
        EXPECT_TRUE(hall.whyUnavailable().contains(QLatin1String(c.says)))
            << hall.whyUnavailable().toStdString();
        EXPECT_FALSE(hall.store(game(10, 20, {"Ann"}, {1})));
        EXPECT_TRUE(hall.lastGames(5).isEmpty());
        EXPECT_EQ(fingerprint(c.file), before);
        EXPECT_FALSE(QFileInfo::exists(c.file + QStringLiteral("-wal")));
    }
    EXPECT_EQ(fingerprint(other), otherBefore);
    EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("-wal")));

    // Another copy of the program has it: this one plays on without.
    const QString shared = scratch.path(QStringLiteral("shared.sqlite"));
    // The first instance holds the file; a second instance on the same path is refused with a
    // reason, while the first still stores games.
    HallOfFame first(shared);
    ASSERT_TRUE(first.open());
    HallOfFame second(shared);
    EXPECT_FALSE(second.open());
    EXPECT_TRUE(second.whyUnavailable().contains(QStringLiteral("Another copy")));
    EXPECT_TRUE(first.store(game(10, 20, {"Ann"}, {1})));
}

// The names hold commas, quotes, non-ASCII letters and an emoji, and some start with =, +, -, @ or
// a tab.
TEST(HallOfFameTest, TheCsvExportReadsBackInPythonsCsvModuleWithNamesAsTyped) {
    ScratchFolder scratch;
    HallOfFame hall(scratch.path(QStringLiteral("hall.sqlite")));
    ASSERT_TRUE(hall.open());
    const QStringList names = {
        QStringLiteral("Ann, the Ace"), QStringLiteral("Bob \"B\" Best"),
        QStringLiteral("Zoë Ñúñez 🎵"),  QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"),
        QStringLiteral("+1+2"),         QStringLiteral("-3"),
        QStringLiteral("@SUM(A1)"),     QStringLiteral("\tTab")};
    // What a spreadsheet would run as a formula is kept as text: a quote mark goes first.
    QStringList written = names;
    // Names from index 3 on start with a character a spreadsheet reads as a formula, so the
    // expected cell is the name with a leading apostrophe; the first three are expected exactly as
    // typed.
    for (int i = 3; i < written.size(); ++i)
        written[i].prepend(QLatin1Char('\''));
    GameResults played = game(10, 20, names, {120, 0, 33, 1, 2, 3, 4, 5});
    played.playlist = QStringLiteral("/music/Rock, \"Live\".m3u");
    ASSERT_TRUE(hall.store(played));
    // Writes the bytes to a file and parses them with Python's csv reader as UTF-8 with
    // newline='', then reads the rows back as a JSON array of string arrays. If Python fails, the
    // array is empty and the size check below fails.
    const auto rowsOf = [&](const QByteArray& bytes) {
        const QString csv = scratch.write(QStringLiteral("hall.csv"), bytes);
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import csv, json, sys\n"
                                     "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                     "    print(json.dumps(list(csv.reader(f))))\n"),
                      csv});
        EXPECT_TRUE(python.waitForFinished(20000));
        return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    };
    const QJsonArray rows = rowsOf(hall.csv());
    // One header row plus one row for each of the eight players.
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows[0].toArray()[7].toString(), QStringLiteral("Name"));
    // A game the hall of fame could not keep is saved in the same columns, but for its number.
    const QJsonArray unkept = rowsOf(HallOfFame::gameCsv(played));
    ASSERT_EQ(unkept.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        QJsonArray stored = rows[i].toArray();
        QJsonArray alone = unkept[i].toArray();
        if (i > 0) {
            EXPECT_EQ(alone[0].toString(), QString());
            stored.removeFirst();
            alone.removeFirst();
        }
        EXPECT_EQ(alone, stored) << i;
    }
    // Column layout checked here: 2 source, 5 options joined by ", ", 6 seat counted from 1, 7
    // name, 8 device, 9 score and 11 average seconds; each row has 12 cells.
    for (int i = 0; i < names.size(); ++i) {
        const QJsonArray row = rows[i + 1].toArray();
        ASSERT_EQ(row.size(), 12);
        EXPECT_EQ(row[7].toString(), written[i]);
        EXPECT_EQ(row[2].toString(), QStringLiteral("/music/Rock, \"Live\".m3u"));
        EXPECT_EQ(row[6].toString(), QString::number(i + 1));
        EXPECT_EQ(row[9].toString(), QString::number(played.scores[i]));
        EXPECT_EQ(row[11].toString(), QStringLiteral("2.5"));
    }
    EXPECT_EQ(rows[1].toArray()[8].toString(), QStringLiteral("keyboard(1)"));
    EXPECT_EQ(rows[1].toArray()[5].toString(), QStringLiteral("same year, no song twice"));
}

// Writes a schema-version-1 file by hand with one classic game: 20 questions, 20 seconds, and
// "Old" scoring 90. Opening it must keep that game readable while the file takes a show beside it.
TEST(HallOfFameTest, AShowKeepsItsRoundScoresAndItsOwnBestBesideTheClassicGamesOfAnOlderFile) {
    ScratchFolder scratch;
    const QString file = scratch.path(QStringLiteral("hall.sqlite"));
    // A file as the version before shows wrote it, with one classic game.
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const char* statement :
             {"CREATE TABLE games (id INTEGER PRIMARY KEY, ended_at TEXT NOT NULL, source TEXT NOT "
              "NULL, questions INTEGER NOT NULL, seconds INTEGER NOT NULL, options TEXT NOT NULL)",
              "CREATE TABLE players (game INTEGER NOT NULL REFERENCES games(id), seat INTEGER NOT "
              "NULL, name TEXT NOT NULL, device TEXT NOT NULL, score INTEGER NOT NULL, "
              "right_answers INTEGER NOT NULL, answers INTEGER NOT NULL, seconds_taken INTEGER NOT "
              "NULL, PRIMARY KEY (game, seat))",
              "CREATE INDEX games_by_quiz ON games (questions, seconds)",
              "INSERT INTO games VALUES (1, '2026-12-01T20:00:00', '/old.m3u', 20, 20, '')",
              "INSERT INTO players VALUES (1, 1, 'Old', 'key set 1', 90, 5, 6, 30)",
              "PRAGMA user_version = 1"})
            ASSERT_TRUE(query.exec(QString::fromLatin1(statement))) << statement;
        // Releases the query before close(), so the connection holds no open statement when it
        // shuts.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));

    HallOfFame hall(file);
    ASSERT_TRUE(hall.open()) << hall.whyUnavailable().toStdString();
    EXPECT_EQ(hall.bestScore(20, 20), 90) << "the classic game read as before";
    GameResults show = game(20, 20, {"Ann", "Bo"}, {60, 75});
    show.rounds = Show::offered();
    // One row per player and four rounds each: 10+20+30+0 is Ann's 60 and 40+5+0+30 is Bo's 75,
    // matching the game scores.
    show.roundScores = {{10, 20, 30, 0}, {40, 5, 0, 30}};
    ASSERT_TRUE(hall.store(show)) << hall.whyNotStored().toStdString();
    // formatOf turns the show's rounds into a text key; the show's best scores are kept under that
    // key.
    const QString format = HallOfFame::formatOf(Show::offered());
    EXPECT_TRUE(format.startsWith(QStringLiteral("Warm-up: Point builder, Song, 5; ")))
        << format.toStdString();
    // Without a format only classic games count, so the old 90 stands; with the format, Bo's 75 is
    // the best.
    EXPECT_EQ(hall.bestScore(20, 20), 90) << "a show's score is no classic best";
    EXPECT_EQ(hall.bestScore(20, 20, format), 75);
    // The classic board, whose format is empty, comes first and the show's board second.
    const QList<HallOfFame::Best> best = hall.bestScores();
    ASSERT_EQ(best.size(), 2);
    EXPECT_EQ(best.at(0).format, QString());
    EXPECT_EQ(best.at(0).score, 90);
    EXPECT_EQ(best.at(1).format, format);
    EXPECT_EQ(best.at(1).name, QStringLiteral("Bo"));
    const QList<HallOfFame::Game> games = hall.lastGames(2);
    ASSERT_EQ(games.size(), 2);
    // The newest game is the show, and its round scores read back as stored; the old classic game
    // has none.
    EXPECT_EQ(hall.roundScoresOf(games.at(0).id), show.roundScores);
    EXPECT_TRUE(hall.roundScoresOf(games.at(1).id).isEmpty());
}
