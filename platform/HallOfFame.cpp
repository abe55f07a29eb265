#include "platform/HallOfFame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>

#include <sys/statvfs.h>

namespace {

// Fixed width and most significant part first, so stored times sort as text in time order.
constexpr QLatin1StringView timeFormat("yyyy-MM-ddTHH:mm:ss");

QSqlDatabase databaseOf(const QString& connection) {
    // Passing false fetches the named connection without opening it again.
    return QSqlDatabase::database(connection, false);
}

// An empty text as text: Qt binds a null string as NULL.
QString text(const QString& value) {
    // Keeps NOT NULL text columns satisfied: an unset playlist string is stored as an empty text
    // instead of being refused as NULL.
    return value.isNull() ? QStringLiteral("") : value;
}

// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled. A field
// that a spreadsheet would run as a formula (a name such as =HYPERLINK(...)) starts with a quote
// mark instead, as OWASP advises.
QByteArray csvField(const QString& text) {
    QByteArray field = text.toUtf8();
    // Only the first byte is looked at: =SUM(A1) becomes '=SUM(A1), and -5 becomes '-5.
    if (!field.isEmpty() && QByteArrayView("=+-@\t\r").contains(field.front()))
        field.prepend('\'');
    if (field.contains(',') || field.contains('"') || field.contains('\n') || field.contains('\r'))
        field = '"' + field.replace("\"", "\"\"") + '"';
    return field;
}

// Whether the disk that holds the path (or the nearest folder of it that exists) has no room left.
bool diskFull(const QString& path) {
    QFileInfo where(path);
    // Walks up to the nearest folder that exists, stopping at the root or where a path is its own
    // parent.
    while (!where.exists() && !where.isRoot() && where.absolutePath() != where.absoluteFilePath())
        where = QFileInfo(where.absolutePath());
    struct statvfs disk {};
    // A statvfs call that fails counts as not full; f_bavail is the count of blocks left for
    // unprivileged users.
    return ::statvfs(QFile::encodeName(where.absoluteFilePath()).constData(), &disk) == 0 &&
           disk.f_bavail == 0;
}

// What stops the hall of fame's folder from being written, said as it is.
QString unwritable(const QString& folder, const QString& what) {
    // Checked in this order: a full disk first, then an existing read-only folder, otherwise the
    // caller's own words about what failed.
    if (diskFull(folder))
        return QStringLiteral("The disk that holds \"%1\" is full.").arg(folder);
    if (!QFileInfo(folder).isWritable() && QFileInfo(folder).exists())
        return QStringLiteral("The folder \"%1\" is read-only.").arg(folder);
    return QStringLiteral("%1 in \"%2\".").arg(what, folder);
}

} // namespace

QString deviceName(InputDevice device) {
    // A nonzero key set number or joystick number picks the name, e.g. key set 1 gives
    // "keyboard(1)"; a device that is none of these gives an empty string.
    if (const int keys = keySetNumber(device))
        return QStringLiteral("keyboard(%1)").arg(keys);
    if (const int pad = joystickNumber(device))
        return QStringLiteral("joystick %1").arg(pad);
    return device == InputDevice::Phone ? QStringLiteral("phone") : QString();
}

namespace {

InputDevice deviceNamed(const QString& name) {
    // Turns a stored name back into a device by trying each device in turn; a name no device has
    // gives None.
    for (const InputDevice device : allInputDevices)
        if (deviceName(device) == name)
            return device;
    return InputDevice::None;
}

} // namespace

HallOfFame::HallOfFame(QString file) : m_file(std::move(file)) {}

HallOfFame::~HallOfFame() {
    close();
}

void HallOfFame::close() {
    // Returns at once when nothing is open, so close can be called repeatedly, and is from both
    // fail and the destructor.
    if (m_connection.isEmpty())
        return;
    databaseOf(m_connection).close();
    // The name is copied and cleared before removeDatabase, which is called last, once no handle
    // for the connection is held here.
    const QString connection = m_connection;
    m_connection.clear();
    QSqlDatabase::removeDatabase(connection);
}

QString HallOfFame::defaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/hall-of-fame.sqlite");
}

bool HallOfFame::fail(const QString& why) {
    // Always returns false, so callers can write return fail(...).
    m_why = why;
    close();
    return false;
}

bool HallOfFame::open() {
    // A second call on an open hall of fame changes nothing.
    if (isAvailable())
        return true;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return fail(QStringLiteral("Qt's SQLite driver is not installed."));
    const QString folder = QFileInfo(m_file).absolutePath();
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        return fail(unwritable(folder, QStringLiteral("The folder cannot be made")));
    // A link could make the program write into any other database of the user's.
    if (QFileInfo(m_file).isSymLink())
        return fail(QStringLiteral("The hall of fame \"%1\" is a link to another file; it is "
                                   "left as it is.")
                        .arg(m_file));
    // One program at a time writes the hall of fame; another copy plays on without it.
    m_lock = std::make_unique<QLockFile>(m_file + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);
    // tryLock(0) returns at once instead of waiting. The error is read before the lock object is
    // reset, since reset destroys it. LockFailedError means another process holds the lock; any
    // other error means the lock file could not be made.
    if (!m_lock->tryLock(0)) {
        const QLockFile::LockError error = m_lock->error();
        m_lock.reset();
        if (error == QLockFile::LockFailedError)
            return fail(QStringLiteral("Another copy of Velkora is using the hall of fame."));
        return fail(unwritable(folder, QStringLiteral("Its lock file cannot be written")));
    }
    // A file that does not exist yet is made by the open below, so only an existing file is
    // checked.
    const bool existed = QFileInfo::exists(m_file);
    if (existed && !check())
        return false;
    m_connection =
        QStringLiteral("hallOfFame-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_file);
    if (!db.open())
        return fail(
            QStringLiteral("The hall of fame cannot be opened: %1.").arg(db.lastError().text()));
    return prepare();
}

// Looks at an existing file without writing to it: a damaged file or one of a newer schema stays
// exactly as it is.
bool HallOfFame::check() {
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The hall of fame \"%1\" cannot be read: %2.")
                        .arg(m_file, file.errorString()));
    // An SQLite file begins with the text SQLite format 3 in its first 16 bytes; an empty file
    // passes and is treated as a new database.
    if (file.size() > 0 && !file.peek(16).startsWith("SQLite format 3"))
        return fail(QStringLiteral("The hall of fame \"%1\" is not a database Velkora can read; "
                                   "it is left as it is.")
                        .arg(m_file));
    file.close();
    if (QFileInfo(m_file).size() == 0)
        return true;
    const QString connection =
        QStringLiteral("hallOfFameCheck-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(m_file);
        // Opened read-only, so the checks below write nothing to the file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            problem = QStringLiteral("The hall of fame \"%1\" cannot be read; it is left as it is.")
                          .arg(m_file);
        } else {
            QSqlQuery query(db);
            // quick_check returns a single row reading ok when it finds no damage; anything else
            // is reported as damage.
            if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next() ||
                query.value(0).toString() != QStringLiteral("ok")) {
                problem = QStringLiteral("The hall of fame \"%1\" is damaged; it is left as it is.")
                              .arg(m_file);
            } else if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next() &&
                       query.value(0).toInt() > schemaVersion) {
                problem = QStringLiteral("The hall of fame \"%1\" was written by a newer Velkora; "
                                         "it is left as it is.")
                              .arg(m_file);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // True when no problem was found; otherwise fail records the problem and gives false.
    return problem.isEmpty() || fail(problem);
}

bool HallOfFame::prepare() {
    QSqlDatabase db = databaseOf(m_connection);
    QSqlQuery query(db);
    // A power cut loses at most the game being stored: every commit reaches the disk.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !query.exec(QStringLiteral("PRAGMA synchronous=FULL")) ||
        !query.exec(QStringLiteral("PRAGMA foreign_keys=ON")))
        return fail(
            QStringLiteral("The hall of fame cannot be set up: %1.").arg(query.lastError().text()));
    // user_version is 0 for a database that was just made.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return fail(QStringLiteral("The hall of fame cannot be read."));
    const int version = query.value(0).toInt();
    // Checked again here because check() skips a new or empty file.
    if (version > schemaVersion)
        return fail(QStringLiteral("The hall of fame \"%1\" was written by a newer Velkora; it is "
                                   "left as it is.")
                        .arg(m_file));
    if (version == schemaVersion)
        return true;
    if (!db.transaction())
        return fail(QStringLiteral("The hall of fame cannot be set up."));
    // Games kept before shows were played are classic games.
    const QStringList toVersion2{
        QStringLiteral("ALTER TABLE games ADD COLUMN format TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("CREATE TABLE round_scores (game INTEGER NOT NULL REFERENCES games(id), "
                       "seat INTEGER NOT NULL, round INTEGER NOT NULL, score INTEGER NOT NULL, "
                       "PRIMARY KEY (game, seat, round))"),
        QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion),
    };
    QStringList schema;
    // A new file (version 0) first gets the version 1 tables; a version 1 file runs only the
    // version 2 statements.
    if (version == 0) {
        schema = {
            QStringLiteral("CREATE TABLE games (id INTEGER PRIMARY KEY, ended_at TEXT NOT NULL, "
                           "source TEXT NOT NULL, questions INTEGER NOT NULL, seconds INTEGER NOT "
                           "NULL, options TEXT NOT NULL)"),
            QStringLiteral(
                "CREATE TABLE players (game INTEGER NOT NULL REFERENCES games(id), seat "
                "INTEGER NOT NULL, name TEXT NOT NULL, device TEXT NOT NULL, score INTEGER "
                "NOT NULL, right_answers INTEGER NOT NULL, answers INTEGER NOT NULL, "
                "seconds_taken INTEGER NOT NULL, PRIMARY KEY (game, seat))"),
            QStringLiteral("CREATE INDEX games_by_quiz ON games (questions, seconds)"),
        };
    }
    schema += toVersion2;
    for (const QString& statement : std::as_const(schema)) {
        if (!query.exec(statement)) {
            // The error text is taken before the rollback, and the rollback comes before fail
            // closes the connection.
            const QString why = query.lastError().text();
            db.rollback();
            return fail(QStringLiteral("The hall of fame cannot be set up: %1.").arg(why));
        }
    }
    if (!db.commit())
        return fail(QStringLiteral("The hall of fame cannot be set up."));
    return true;
}

bool HallOfFame::store(const GameResults& game) {
    // Cleared on each call, so whyNotStored only ever speaks of the latest store.
    m_whyNotStored.clear();
    if (!isAvailable()) {
        m_whyNotStored = m_why;
        return false;
    }
    QSqlDatabase db = databaseOf(m_connection);
    const auto notStored = [&](const QSqlError& error) {
        qWarning("hall of fame: the game was not kept: %s", qPrintable(error.text()));
        const QString folder = QFileInfo(m_file).absolutePath();
        // SQLite's result code, less its extended part: 13 is a disk (or a file size limit)
        // that takes no more, 8 a file that may not be written.
        const int code = error.nativeErrorCode().toInt() & 0xff;
        // The disk is also checked directly, since a full disk may come back with a different
        // result code.
        if (code == 13 || diskFull(folder))
            m_whyNotStored = QStringLiteral("The disk that holds \"%1\" is full.").arg(folder);
        else if (code == 8)
            m_whyNotStored = QStringLiteral("The hall of fame \"%1\" is read-only.").arg(m_file);
        else
            m_whyNotStored = QStringLiteral("The hall of fame \"%1\" could not be written: %2.")
                                 .arg(m_file, error.databaseText());
        return false;
    };
    if (!db.transaction())
        return notStored(db.lastError());
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO games (ended_at, source, questions, seconds, "
                                 "options, format) VALUES (?, ?, ?, ?, ?, ?)"));
    // A game without a valid end time is stamped with the current time.
    query.addBindValue((game.endedAt.isValid() ? game.endedAt : QDateTime::currentDateTime())
                           .toString(timeFormat));
    query.addBindValue(text(game.playlist));
    query.addBindValue(game.questions);
    query.addBindValue(game.secondsToAnswer);
    query.addBindValue(text(game.options.join(QStringLiteral(", "))));
    // A classic game has no rounds, so formatOf gives an empty text, stored as '' and matched by
    // bestScore's default format.
    query.addBindValue(text(formatOf(game.rounds)));
    bool ok = query.exec();
    // The new game's id is taken right after its insert, before the query is prepared again; when
    // that insert failed, ok is false and both loops below run zero times.
    const qint64 id = query.lastInsertId().toLongLong();
    query.prepare(QStringLiteral("INSERT INTO players (game, seat, name, device, score, "
                                 "right_answers, answers, seconds_taken) VALUES (?, ?, ?, ?, ?, "
                                 "?, ?, ?)"));
    // Seats are numbered from 1 in the order of names. Missing entries in the other lists fall
    // back to None or 0: with three names and two scores, the third player's score is stored as 0.
    for (qsizetype i = 0; ok && i < game.names.size(); ++i) {
        query.addBindValue(id);
        query.addBindValue(static_cast<int>(i + 1));
        query.addBindValue(text(game.names.at(i)));
        query.addBindValue(text(deviceName(game.devices.value(i, InputDevice::None))));
        query.addBindValue(game.scores.value(i));
        query.addBindValue(game.rightAnswers.value(i));
        query.addBindValue(game.answersGiven.value(i));
        query.addBindValue(game.secondsTaken.value(i));
        ok = query.exec();
    }
    query.prepare(QStringLiteral("INSERT INTO round_scores (game, seat, round, score) VALUES "
                                 "(?, ?, ?, ?)"));
    // Seat and round are both numbered from 1: seat 2's third round score goes in as (id, 2, 3,
    // score).
    for (qsizetype i = 0; ok && i < game.roundScores.size(); ++i) {
        const QList<int>& scores = game.roundScores.at(i);
        for (qsizetype r = 0; ok && r < scores.size(); ++r) {
            query.addBindValue(id);
            query.addBindValue(static_cast<int>(i + 1));
            query.addBindValue(static_cast<int>(r + 1));
            query.addBindValue(scores.at(r));
            ok = query.exec();
        }
    }
    // The hook runs only when every insert succeeded, inside the still open transaction.
    if (ok && m_insideStore)
        m_insideStore();
    // A statement still open would hold the commit back.
    query.finish();
    if (!ok) {
        // The error is taken from the query before the rollback, and nothing of the game is kept.
        const QSqlError error = query.lastError();
        db.rollback();
        return notStored(error);
    }
    // When the commit fails, the transaction is rolled back as well, so the game is again kept
    // whole or not at all.
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        return notStored(error);
    }
    return true;
}

int HallOfFame::gameCount() const {
    if (!isAvailable())
        return 0;
    QSqlQuery query(databaseOf(m_connection));
    // Gives 0 both when the hall of fame is unavailable and when the count cannot be read.
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM games")) && query.next()
               ? query.value(0).toInt()
               : 0;
}

// Used by lastGames, which has already checked availability.
QList<HallOfFame::Player> HallOfFame::playersOf(qint64 game) const {
    QList<Player> players;
    QSqlQuery query(databaseOf(m_connection));
    query.prepare(QStringLiteral("SELECT name, device, score, right_answers, answers, "
                                 "seconds_taken FROM players WHERE game = ? ORDER BY seat"));
    query.addBindValue(game);
    if (!query.exec())
        return players;
    while (query.next()) {
        Player player;
        player.name = query.value(0).toString();
        player.device = deviceNamed(query.value(1).toString());
        player.score = query.value(2).toInt();
        player.rightAnswers = query.value(3).toInt();
        const int answers = query.value(4).toInt();
        // The average is over answers given: 45 seconds over 6 answers gives 7.5, and no answers
        // gives 0.
        player.averageSeconds = answers > 0 ? query.value(5).toDouble() / answers : 0;
        players.append(player);
    }
    return players;
}

QList<HallOfFame::Game> HallOfFame::lastGames(int count) const {
    QList<Game> games;
    if (!isAvailable())
        return games;
    QSqlQuery query(databaseOf(m_connection));
    query.prepare(QStringLiteral("SELECT id, ended_at, source, questions, seconds, options FROM "
                                 "games ORDER BY id DESC LIMIT ?"));
    // The highest ids come first, and count caps the rows through LIMIT.
    query.addBindValue(count);
    if (!query.exec())
        return games;
    while (query.next()) {
        Game game;
        game.id = query.value(0).toLongLong();
        game.endedAt = QDateTime::fromString(query.value(1).toString(), timeFormat);
        game.source = query.value(2).toString();
        game.questions = query.value(3).toInt();
        game.secondsToAnswer = query.value(4).toInt();
        const QString options = query.value(5).toString();
        // Options were joined with ", " when stored and are split back here; an empty text gives
        // an empty list instead of one empty option.
        game.options = options.isEmpty() ? QStringList() : options.split(QStringLiteral(", "));
        games.append(game);
    }
    // Players are read only after the games query has been fully read, one query per game.
    for (Game& game : games)
        game.players = playersOf(game.id);
    return games;
}

QList<HallOfFame::Best> HallOfFame::bestScores() const {
    QList<Best> best;
    if (!isAvailable())
        return best;
    // The earliest game wins a tie: it was first to the score.
    QSqlQuery query(databaseOf(m_connection));
    // One row per question count, answer time and format. Ties on score go to the lower game id,
    // then the lower seat: two players on 900 in games 3 and 7 give game 3's player.
    if (!query.exec(QStringLiteral(
            "SELECT questions, seconds, format, name, score, ended_at FROM (SELECT g.questions, "
            "g.seconds, g.format, p.name, p.score, g.ended_at, ROW_NUMBER() OVER (PARTITION BY "
            "g.questions, g.seconds, g.format ORDER BY p.score DESC, g.id ASC, p.seat ASC) AS "
            "place FROM players p JOIN games g ON g.id = p.game) WHERE place = 1 ORDER BY "
            "questions DESC, seconds ASC, format ASC")))
        return best;
    // Fills Best in the order its fields are declared.
    while (query.next())
        best.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString(),
                     query.value(3).toString(), query.value(4).toInt(),
                     QDateTime::fromString(query.value(5).toString(), timeFormat)});
    return best;
}

// The three texts fill %1 to %3 in one arg call, and the question count fills %4 in a second one,
// since that overload takes only strings.
QString HallOfFame::formatOf(const QList<Round>& rounds) {
    QStringList parts;
    for (const Round& round : rounds)
        parts.append(
            QStringLiteral("%1: %2, %3, %4")
                .arg(round.name, rounds::typeName(round.type), question::kindName(round.kind))
                .arg(round.questions));
    return parts.join(QStringLiteral("; "));
}

QList<QList<int>> HallOfFame::roundScoresOf(qint64 game) const {
    QList<QList<int>> scores;
    if (!isAvailable())
        return scores;
    QSqlQuery query(databaseOf(m_connection));
    query.prepare(QStringLiteral("SELECT seat, score FROM round_scores WHERE game = ? ORDER BY "
                                 "seat, round"));
    query.addBindValue(game);
    if (!query.exec())
        return scores;
    while (query.next()) {
        // The list grows to the highest seat seen; rows for seats 1 and 3 alone give three lists,
        // the second one empty.
        const int seat = query.value(0).toInt();
        while (scores.size() < seat)
            scores.append(QList<int>());
        scores[seat - 1].append(query.value(1).toInt());
    }
    return scores;
}

int HallOfFame::bestScore(int questions, int secondsToAnswer, const QString& format) const {
    if (!isAvailable())
        return -1;
    QSqlQuery query(databaseOf(m_connection));
    query.prepare(
        QStringLiteral("SELECT MAX(p.score) FROM players p JOIN games g ON g.id = "
                       "p.game WHERE g.questions = ? AND g.seconds = ? AND g.format = ?"));
    query.addBindValue(questions);
    query.addBindValue(secondsToAnswer);
    // The format is bound as text so the classic '' matches; when there are no rows, MAX gives a
    // single NULL, reported as -1.
    query.addBindValue(text(format));
    if (!query.exec() || !query.next() || query.value(0).isNull())
        return -1;
    return query.value(0).toInt();
}

namespace {

// The same header for csv and gameCsv, with a CR LF line end.
constexpr char csvHeader[] = "Game,Ended,Source,Questions,Seconds to answer,Options,Seat,Name,"
                             "Device,Score,Right answers,Average seconds to answer\r\n";

QByteArray csvRow(const QStringList& fields) {
    QByteArrayList row;
    for (const QString& field : fields)
        row.append(csvField(field));
    return row.join(',') + "\r\n";
}

QString averageSeconds(int secondsTaken, int answers) {
    // One decimal place: 45 seconds over 6 answers gives "7.5", and no answers gives an empty
    // field.
    return answers > 0 ? QString::number(double(secondsTaken) / answers, 'f', 1) : QString();
}

} // namespace

QByteArray HallOfFame::gameCsv(const GameResults& game) {
    QByteArray out = csvHeader;
    const QString ended =
        (game.endedAt.isValid() ? game.endedAt : QDateTime::currentDateTime()).toString(timeFormat);
    for (qsizetype i = 0; i < game.names.size(); ++i) {
        // The game column is left empty, since a game that was not kept has no id.
        out += csvRow({QString(), ended, game.playlist, QString::number(game.questions),
                       QString::number(game.secondsToAnswer),
                       game.options.join(QStringLiteral(", ")), QString::number(i + 1),
                       game.names.at(i), deviceName(game.devices.value(i, InputDevice::None)),
                       QString::number(game.scores.value(i)),
                       QString::number(game.rightAnswers.value(i)),
                       averageSeconds(game.secondsTaken.value(i), game.answersGiven.value(i))});
    }
    return out;
}

QByteArray HallOfFame::csv() const {
    QByteArray out = csvHeader;
    // When unavailable, or when the query fails, only the header is returned.
    if (!isAvailable())
        return out;
    QSqlQuery query(databaseOf(m_connection));
    if (!query.exec(QStringLiteral(
            "SELECT g.id, g.ended_at, g.source, g.questions, g.seconds, g.options, p.seat, p.name, "
            "p.device, p.score, p.right_answers, p.answers, p.seconds_taken FROM games g JOIN "
            "players p ON p.game = g.id ORDER BY g.id, p.seat")))
        return out;
    while (query.next()) {
        // Columns 12 and 11 are seconds taken and answers, passed in the order averageSeconds
        // takes them.
        const QStringList fields = {
            query.value(0).toString(),
            query.value(1).toString(),
            query.value(2).toString(),
            query.value(3).toString(),
            query.value(4).toString(),
            query.value(5).toString(),
            query.value(6).toString(),
            query.value(7).toString(),
            query.value(8).toString(),
            query.value(9).toString(),
            query.value(10).toString(),
            averageSeconds(query.value(12).toInt(), query.value(11).toInt())};
        out += csvRow(fields);
    }
    return out;
}
