#pragma once

#include "core/GameResults.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLockFile;

// Every finished game, kept in an SQLite database (Qt SQL's SQLite driver): one transaction per
// game, write-ahead logging, a versioned schema. A database that cannot be read, that another copy
// of the program holds, or that a newer version made is never written to: the hall of fame is
// then unavailable, and says why.
class HallOfFame {
public:
    // 2: a show's format per game and each player's round scores.
    static constexpr int schemaVersion = 2;

    // The database file; by default hall-of-fame.sqlite in the user's data folder.
    explicit HallOfFame(QString file = defaultFile());
    ~HallOfFame();
    HallOfFame(const HallOfFame&) = delete;
    HallOfFame& operator=(const HallOfFame&) = delete;

    static QString defaultFile();
    const QString& file() const { return m_file; }

    // Opens (or makes) the database; false when it cannot be used, with the reason.
    bool open();
    bool isAvailable() const { return !m_connection.isEmpty(); }
    QString whyUnavailable() const { return m_why; }

    // Keeps a finished game; false when it could not (nothing of it is then kept).
    bool store(const GameResults& game);
    // Why the last store failed, in words a host understands.
    QString whyNotStored() const { return m_whyNotStored; }

    struct Player {
        QString name;
        InputDevice device = InputDevice::None;
        int score = 0;
        int rightAnswers = 0;
        double averageSeconds = 0; // over the answers given; 0 without any
    };
    struct Game {
        qint64 id = 0;
        QDateTime endedAt;
        QString source;
        int questions = 0;
        int secondsToAnswer = 0;
        QStringList options;
        QList<Player> players;
    };
    struct Best {
        int questions = 0;
        int secondsToAnswer = 0;
        // A show's rounds in words; empty for the classic game.
        QString format;
        QString name;
        int score = 0;
        QDateTime endedAt;
    };

    int gameCount() const;
    // The last games, newest first, with their players.
    QList<Game> lastGames(int count) const;
    // The best score of every quiz length, time to answer and show format played, longest
    // quizzes first; the classic game keeps its own.
    QList<Best> bestScores() const;
    // The best score stored for this length, time and format (empty: classic), -1 for none.
    int bestScore(int questions, int secondsToAnswer, const QString& format = QString()) const;
    // A show's format in words, "Warm-up: Point builder, Song, 5; ..."; empty for classic.
    static QString formatOf(const QList<Round>& rounds);
    // A stored game's round scores, per player in seat order; empty for a classic game.
    QList<QList<int>> roundScoresOf(qint64 game) const;
    // Every game, one row per player, as RFC 4180 CSV in UTF-8 (CR LF line ends, a header row).
    QByteArray csv() const;
    // One game, in the same columns, for a game the hall of fame could not keep.
    static QByteArray gameCsv(const GameResults& game);

    // Tests: runs inside store's transaction, before it commits.
    void setInsideStoreHook(std::function<void()> hook) { m_insideStore = std::move(hook); }

private:
    bool fail(const QString& why);
    void close();
    bool check();
    bool prepare();
    QList<Player> playersOf(qint64 game) const;

    QString m_file;
    QString m_connection;
    QString m_why;
    QString m_whyNotStored;
    std::unique_ptr<QLockFile> m_lock;
    std::function<void()> m_insideStore;
};

// The name of an input device as the hall of fame keeps it: "keyboard(1)", "joystick 2", "phone".
QString deviceName(InputDevice device);
