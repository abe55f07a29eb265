#include "platform/SongFileCache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

// "VkLC": a file of this program, and its layout.
constexpr int applicationId = 0x566B4C43;
constexpr int schemaVersion = 1;
// Entries of files not seen for this long are dropped.
constexpr int keptDays = 183;
// Stored entries wait this long for others to be written with them.
constexpr auto batchWait = std::chrono::milliseconds(300);

int today() {
    return static_cast<int>(QDateTime::currentSecsSinceEpoch() / 86400);
}

QVariant real(float value) {
    return std::isfinite(value) ? QVariant(double(value)) : QVariant();
}

float realOf(const QVariant& value) {
    return value.isNull() ? std::numeric_limits<float>::quiet_NaN() : value.toFloat();
}

QString text(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
}

bool exec(QSqlDatabase& db, const QString& statement) {
    QSqlQuery query(db);
    return query.exec(statement);
}

int pragma(QSqlDatabase& db, const char* name) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA %1").arg(QLatin1String(name))) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// An existing file of ours, whole, of this layout; or a new one made.
bool usable(QSqlDatabase& db, bool existed) {
    if (!db.open())
        return false;
    if (!existed || pragma(db, "user_version") == 0) {
        // Nothing of anybody's in it yet.
        QSqlQuery tables(db);
        if (!tables.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !tables.next() ||
            tables.value(0).toInt() != 0)
            return false;
        tables.finish();
        return exec(db, QStringLiteral("PRAGMA application_id = %1").arg(applicationId)) &&
               exec(db, QStringLiteral("PRAGMA journal_mode = WAL")) &&
               exec(db, QStringLiteral(
                            "CREATE TABLE songs (path BLOB PRIMARY KEY, size INTEGER, changed "
                            "INTEGER, inode INTEGER, kind INTEGER, length INTEGER, gain REAL, "
                            "peak REAL, loudness REAL, measured_peak REAL, artist TEXT, title "
                            "TEXT, year INTEGER, genre TEXT, seen INTEGER) WITHOUT ROWID")) &&
               exec(db, QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
    }
    if (pragma(db, "application_id") != applicationId ||
        pragma(db, "user_version") != schemaVersion)
        return false;
    QSqlQuery check(db);
    const bool whole = check.exec(QStringLiteral("PRAGMA quick_check")) && check.next() &&
                       check.value(0).toString() == QLatin1String("ok");
    check.finish();
    return whole && exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
}

void removeWithJournal(const QString& file) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

} // namespace

QString SongFileCache::defaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/library.sqlite");
}

SongFileCache::~SongFileCache() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_writer.joinable())
        m_writer.join();
}

void SongFileCache::open(const QString& file) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_writer.joinable())
            return;
        m_loading = true;
    }
    m_writer = std::thread([this, file] { run(file); });
}

bool SongFileCache::wasSetAside() const {
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForLoad(lock);
    return m_setAside;
}

void SongFileCache::waitForLoad(std::unique_lock<std::mutex>& lock) const {
    m_changed.wait(lock, [this] { return !m_loading; });
}

void SongFileCache::flush() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_writer.joinable())
        return;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return !m_loading && m_pending.empty() && !m_writing; });
}

void SongFileCache::run(const QString& file) {
    const QString connection = QStringLiteral("songs-") + QUuid::createUuid().toString();
    QHash<QByteArray, Kept> loaded;
    bool setAside = false;
    bool writable = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        QDir().mkpath(QFileInfo(file).absolutePath());
        const bool existed = QFileInfo::exists(file);
        writable = usable(db, existed);
        if (!writable && existed) {
            // Only a cache: whatever is wrong with it, it is kept aside and built anew.
            db.close();
            setAside = true;
            removeWithJournal(file + QStringLiteral(".old"));
            QFile::rename(file, file + QStringLiteral(".old"));
            removeWithJournal(file);
            writable = usable(db, false);
        }
        if (writable) {
            const int oldest = today() - keptDays;
            QSqlQuery drop(db);
            drop.prepare(QStringLiteral("DELETE FROM songs WHERE seen < ?"));
            drop.addBindValue(oldest);
            drop.exec();
            QSqlQuery rows(db);
            rows.setForwardOnly(true);
            if (rows.exec(QStringLiteral(
                    "SELECT path, size, changed, inode, kind, length, gain, peak, loudness, "
                    "measured_peak, artist, title, year, genre, seen FROM songs"))) {
                while (rows.next()) {
                    Kept kept;
                    kept.stamp = {rows.value(1).toLongLong(), rows.value(2).toLongLong(),
                                  rows.value(3).toULongLong()};
                    SongFile& song = kept.entry.file;
                    const int kind = rows.value(4).toInt();
                    if (kind < 0 || kind > int(SongFile::Kind::NotAudio))
                        continue;
                    song.kind = static_cast<SongFile::Kind>(kind);
                    song.lengthMs = rows.value(5).toInt();
                    song.replayGainDb = realOf(rows.value(6));
                    song.replayGainPeak = realOf(rows.value(7));
                    song.measuredLoudness = realOf(rows.value(8));
                    song.measuredPeak = realOf(rows.value(9));
                    kept.entry.tags = {rows.value(10).toString(), rows.value(11).toString(),
                                       static_cast<int16_t>(rows.value(12).toInt()),
                                       rows.value(13).toString()};
                    kept.seenDay = rows.value(14).toInt();
                    loaded.insert(rows.value(0).toByteArray(), kept);
                }
            }
        }
        if (!writable)
            db.close();
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // What this run stored meanwhile is newer.
        for (auto entry = loaded.cbegin(); entry != loaded.cend(); ++entry)
            if (!m_entries.contains(entry.key()))
                m_entries.insert(entry.key(), entry.value());
        m_setAside = setAside;
        m_loading = false;
        if (!writable)
            m_pending.clear();
    }
    loaded.clear();
    m_changed.notify_all();

    for (;;) {
        std::vector<std::pair<QByteArray, Kept>> batch;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            if (!m_stopping)
                m_changed.wait_for(lock, batchWait, [this] { return m_stopping; });
            batch.swap(m_pending);
            m_writing = !batch.empty() && writable;
            if (batch.empty() && m_stopping)
                break;
        }
        if (writable && !batch.empty()) {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            db.transaction();
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("INSERT OR REPLACE INTO songs VALUES "
                                          "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (const auto& [path, kept] : batch) {
                const SongFile& song = kept.entry.file;
                const SongTags& tags = kept.entry.tags;
                for (const QVariant& value :
                     {QVariant(path), QVariant(qint64(kept.stamp.size)),
                      QVariant(qint64(kept.stamp.changedNs)), QVariant(quint64(kept.stamp.inode)),
                      QVariant(int(song.kind)), QVariant(song.lengthMs), real(song.replayGainDb),
                      real(song.replayGainPeak), real(song.measuredLoudness),
                      real(song.measuredPeak), QVariant(text(tags.artist)),
                      QVariant(text(tags.title)), QVariant(int(tags.year)),
                      QVariant(text(tags.genre)), QVariant(kept.seenDay)})
                    insert.addBindValue(value);
                insert.exec();
            }
            db.commit();
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_writing = false;
        }
        m_changed.notify_all();
    }
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
}

void SongFileCache::queue(const QByteArray& path, const Kept& kept) const {
    // Called with the lock held.
    if (m_writer.joinable()) {
        m_pending.emplace_back(path, kept);
        m_changed.notify_all();
    }
}

std::optional<SongFileCache::Entry> SongFileCache::find(const QByteArray& path,
                                                        const Stamp& stamp) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForLoad(lock);
    const auto kept = m_entries.find(path);
    if (kept == m_entries.end() || !(kept->stamp == stamp))
        return std::nullopt;
    // Seen today: not dropped as long as the file is in use.
    if (const int day = today(); kept->seenDay < day) {
        kept->seenDay = day;
        queue(path, *kept);
    }
    return kept->entry;
}

void SongFileCache::store(const QByteArray& path, const Stamp& stamp, const Entry& entry) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const Kept kept{stamp, entry, today()};
    m_entries.insert(path, kept);
    queue(path, kept);
}

void SongFileCache::storeLoudness(const QByteArray& path, float loudness, float peak) {
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForLoad(lock);
    if (const auto kept = m_entries.find(path); kept != m_entries.end()) {
        kept->entry.file.measuredLoudness = loudness;
        kept->entry.file.measuredPeak = peak;
        queue(path, *kept);
    }
}

std::optional<SongFile> SongFileCache::fileAsKept(const QByteArray& path) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForLoad(lock);
    const auto kept = m_entries.constFind(path);
    if (kept == m_entries.cend())
        return std::nullopt;
    return kept->entry.file;
}

qsizetype SongFileCache::size() const {
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForLoad(lock);
    return m_entries.size();
}
