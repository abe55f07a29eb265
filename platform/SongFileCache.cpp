/*
 * Keeps song-file metadata across runs in an SQLite file, with an in-memory hash as the live copy.
 * open starts a writer thread that loads the file, sets it aside and builds a new one when it is
 * foreign, of another layout or damaged, merges the loaded entries under those stored meanwhile,
 * and then writes queued entries in batched transactions until the destructor stops it. Lookups
 * wait on the condition variable until the load is done, while store goes into the hash at once
 * and queues the entry for the writer. m_mutex guards all shared state, and m_changed wakes both
 * sides.
 */
#include "platform/SongFileCache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// "VkLC": a file of this program, and its layout.
constexpr int applicationId = 0x566B4C43;
// A file whose user_version differs from this is set aside and built anew.
constexpr int schemaVersion = 1;
// Entries of files not seen for this long are dropped.
constexpr int keptDays = 183;
// Stored entries wait this long for others to be written with them.
constexpr auto batchWait = std::chrono::milliseconds(300);

int today() {
    // Whole days since the epoch in UTC (86400 seconds a day); seen days are compared in these
    // units.
    return static_cast<int>(QDateTime::currentSecsSinceEpoch() / 86400);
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
    // user_version 0 is SQLite's value for a file nobody has set up; such a file is adopted only
    // when it holds no tables at all.
    if (!existed || pragma(db, "user_version") == 0) {
        // Nothing of anybody's in it yet.
        QSqlQuery tables(db);
        if (!tables.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !tables.next() ||
            tables.value(0).toInt() != 0)
            return false;
        // Ends the select so no statement is left open while the file is set up.
        tables.finish();
        // user_version is set last: if an earlier step fails, the file is left with tables but
        // user_version 0, and the next open refuses it and sets it aside.
        return exec(db, QStringLiteral("PRAGMA application_id = %1").arg(applicationId)) &&
               exec(db, QStringLiteral("PRAGMA journal_mode = WAL")) &&
               // An entry's fields in one value of its own layout (entryBytes): a library is read
               // in a fraction of the time fifteen columns would take.
               exec(db, QStringLiteral("CREATE TABLE songs (path BLOB PRIMARY KEY, seen INTEGER, "
                                       "entry BLOB) WITHOUT ROWID")) &&
               exec(db, QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
    }
    // Damage further in shows as the entries are read.
    return pragma(db, "application_id") == applicationId &&
           pragma(db, "user_version") == schemaVersion &&
           exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
}

// An entry's fields, little-endian: size, time of change, inode (8 bytes each), kind (1),
// length (4), ReplayGain gain and peak, measured loudness and peak (4 each, NaN unknown), year
// (2), then artist, title and genre as UTF-8, each after its length (2).
QByteArray entryBytes(const SongFileCache::Kept& kept) {
    QByteArray bytes;
    // put copies the raw bytes of each value, so the width of each field follows from its type
    // here and must match what readEntry reads.
    const auto put = [&bytes](const auto& value) {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    const SongFile& song = kept.entry.file;
    put(kept.stamp.size);
    put(kept.stamp.changedNs);
    put(kept.stamp.inode);
    // The kind is kept in one byte; readEntry rejects any value above NotAudio.
    put(static_cast<uint8_t>(song.kind));
    put(static_cast<int32_t>(song.lengthMs));
    for (const float value :
         {song.replayGainDb, song.replayGainPeak, song.measuredLoudness, song.measuredPeak})
        put(value);
    put(kept.entry.tags.year);
    for (const QString* text :
         {&kept.entry.tags.artist, &kept.entry.tags.title, &kept.entry.tags.genre}) {
        // The cut at 65535 bytes keeps the length within the two-byte size field.
        const QByteArray utf8 = text->toUtf8().left(0xffff);
        put(static_cast<uint16_t>(utf8.size()));
        bytes.append(utf8);
    }
    return bytes;
}

bool readEntry(QByteArrayView bytes, SongFileCache::Kept& kept) {
    qsizetype at = 0;
    const auto get = [&](auto& value) {
        // Each read checks the remaining length, so a short blob fails instead of reading past its
        // end.
        if (at + qsizetype(sizeof value) > bytes.size())
            return false;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        at += sizeof value;
        return true;
    };
    SongFile& song = kept.entry.file;
    uint8_t kind = 0;
    int32_t length = 0;
    if (!get(kept.stamp.size) || !get(kept.stamp.changedNs) || !get(kept.stamp.inode) ||
        !get(kind) || !get(length) || !get(song.replayGainDb) || !get(song.replayGainPeak) ||
        !get(song.measuredLoudness) || !get(song.measuredPeak) || !get(kept.entry.tags.year) ||
        kind > uint8_t(SongFile::Kind::NotAudio))
        return false;
    song.kind = static_cast<SongFile::Kind>(kind);
    song.lengthMs = length;
    for (QString* text :
         {&kept.entry.tags.artist, &kept.entry.tags.title, &kept.entry.tags.genre}) {
        uint16_t size = 0;
        // A text length that runs past the end of the blob rejects the entry.
        if (!get(size) || at + size > bytes.size())
            return false;
        *text = QString::fromUtf8(bytes.sliced(at, size));
        at += size;
    }
    // Trailing bytes also reject it, so only an entry laid out exactly as entryBytes writes it is
    // accepted.
    return at == bytes.size();
}

// Every entry still kept; false when the file turns out damaged.
bool loadEntries(QSqlDatabase& db, QHash<QByteArray, SongFileCache::Kept>& loaded) {
    // With today at day 20000, oldest is 19817: an entry last seen on day 19816 is not loaded.
    const int oldest = today() - keptDays;
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    if (!rows.exec(
            QStringLiteral("SELECT path, seen, entry FROM songs WHERE seen >= %1").arg(oldest)))
        return false;
    while (rows.next()) {
        SongFileCache::Kept kept;
        kept.seenDay = rows.value(1).toInt();
        // An unreadable entry is skipped and its file is simply looked at again; only a query
        // error marks the file as damaged.
        if (readEntry(rows.value(2).toByteArray(), kept))
            loaded.insert(rows.value(0).toByteArray(), kept);
    }
    // Damage met partway through the scan ends next() early and shows only in lastError.
    return !rows.lastError().isValid();
}

void removeWithJournal(const QString& file) {
    // Removes SQLite's side files along with the main file, so a stale journal is not applied to
    // the file made in its place.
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
        // A second open while the writer exists does nothing; m_loading is set before the thread
        // starts, so a lookup made right after open waits for the load.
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
    // Returns once the load is done, nothing is queued and no batch is being written.
    m_changed.wait(lock, [this] { return !m_loading && m_pending.empty() && !m_writing; });
}

void SongFileCache::run(const QString& file) {
    // Each run gets a connection name of its own, and the connection is used only on this thread.
    const QString connection = QStringLiteral("songs-") + QUuid::createUuid().toString();
    QHash<QByteArray, Kept> loaded;
    bool setAside = false;
    bool writable = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        // Creates the cache directory so a first run can create the file.
        QDir().mkpath(QFileInfo(file).absolutePath());
        const bool existed = QFileInfo::exists(file);
        // Only a cache: whatever is wrong with it, it is kept aside and built anew.
        const auto setAsideAndBuildAnew = [&] {
            loaded.clear();
            db.close();
            setAside = true;
            removeWithJournal(file + QStringLiteral(".old"));
            QFile::rename(file, file + QStringLiteral(".old"));
            removeWithJournal(file);
            return usable(db, false);
        };
        writable = usable(db, existed);
        // An existing file that is unusable is set aside; if a new file cannot be made, the cache
        // runs in memory only.
        if (!writable && existed)
            writable = setAsideAndBuildAnew();
        else if (writable && !loadEntries(db, loaded))
            writable = setAsideAndBuildAnew(); // damaged inside
        if (!writable)
            db.close();
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // What this run stored meanwhile is newer.
        loaded.swap(m_entries);
        for (auto entry = loaded.cbegin(); entry != loaded.cend(); ++entry)
            m_entries.insert(entry.key(), entry.value());
        m_setAside = setAside;
        m_loading = false;
        if (!writable)
            m_pending.clear();
    }
    loaded.clear();
    m_changed.notify_all();
    if (writable) {
        // Files not seen for long are forgotten, once nobody waits for the load.
        QSqlQuery drop(QSqlDatabase::database(connection, false));
        drop.prepare(QStringLiteral("DELETE FROM songs WHERE seen < ?"));
        drop.addBindValue(today() - keptDays);
        drop.exec();
    }

    for (;;) {
        std::vector<std::pair<QByteArray, Kept>> batch;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // After the first entry arrives, the writer waits up to 300 ms more so entries queued
            // close together share one transaction; stopping cuts the wait short.
            m_changed.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            if (!m_stopping)
                m_changed.wait_for(lock, batchWait, [this] { return m_stopping; });
            batch.swap(m_pending);
            // Set under the same lock that takes the batch, so flush never sees an empty queue
            // while a batch is still unwritten.
            m_writing = !batch.empty() && writable;
            // The loop ends only when stopping and nothing is left, so entries queued before
            // destruction are still written.
            if (batch.empty() && m_stopping)
                break;
        }
        if (writable && !batch.empty()) {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            db.transaction();
            QSqlQuery insert(db);
            // INSERT OR REPLACE lets a path written again, such as a refreshed seen day or new
            // loudness, overwrite its row.
            insert.prepare(QStringLiteral("INSERT OR REPLACE INTO songs VALUES (?, ?, ?)"));
            for (const auto& [path, kept] : batch) {
                insert.addBindValue(path);
                insert.addBindValue(kept.seenDay);
                insert.addBindValue(entryBytes(kept));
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
    // Every handle on the connection is out of scope by now, so it can be closed and removed.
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
    std::vector<Lookup> lookups{{&path, stamp, 0, std::nullopt}};
    findAll(lookups);
    return std::move(lookups.front().entry);
}

void SongFileCache::findAll(std::vector<Lookup>& lookups) const {
    const int day = today();
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForLoad(lock);
    for (Lookup& lookup : lookups) {
        const auto kept = m_entries.find(*lookup.path);
        // A different stamp means the file changed since it was kept, so the entry is not
        // returned.
        if (kept == m_entries.end() || !(kept->stamp == lookup.stamp))
            continue;
        // Seen today: not dropped as long as the file is in use.
        if (kept->seenDay < day) {
            kept->seenDay = day;
            queue(*lookup.path, *kept);
        }
        lookup.entry = kept->entry;
    }
}

void SongFileCache::store(const QByteArray& path, const Stamp& stamp, const Entry& entry) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // store does not wait for the load; the merge in run keeps this entry over the file's one for
    // the same path.
    const Kept kept{stamp, entry, today()};
    m_entries.insert(path, kept);
    queue(path, kept);
}

void SongFileCache::storeLoudness(const QByteArray& path, float loudness, float peak) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waits for the load because it only updates an entry that exists; an unknown path is ignored.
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
    // No stamp check: this returns the kept file fields even if the file has changed since.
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
