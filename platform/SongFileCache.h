#pragma once

#include "core/SongFile.h"
#include "core/SongTags.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// What was read of each song file, so that a list or folder loaded again is not read again. An
// entry holds while the file keeps its size, time of change and identity. Safe to use from
// several threads.
//
// Opened on a file, it is kept between runs in an SQLite database, read and written on a thread
// of its own: what is stored is written in batches, and nobody waits for it. It is only a cache:
// a file that is damaged, locked, of another program or of a newer version is set aside (as
// <file>.old) and built anew, and entries of files not seen for half a year are dropped.
class SongFileCache {
public:
    struct Stamp {
        int64_t size = 0;
        int64_t changedNs = 0;
        uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        SongTags tags;
        SongFile file;
    };

    SongFileCache() = default;
    // Writes what is still waiting.
    ~SongFileCache();
    SongFileCache(const SongFileCache&) = delete;
    SongFileCache& operator=(const SongFileCache&) = delete;

    // Keeps the entries in this file too, and finds there what earlier runs kept. Loads in the
    // background; a look-up meanwhile waits for the load (the loading window's readers do, never
    // the windows).
    void open(const QString& file);
    // Where the application keeps it: the user's cache folder (XDG_CACHE_HOME honoured).
    static QString defaultFile();
    // Waits until the load is done and everything stored so far is written.
    void flush();
    // The file was found unusable at open and set aside.
    bool wasSetAside() const;

    std::optional<Entry> find(const QByteArray& path, const Stamp& stamp) const;
    // Many look-ups at once, under one lock.
    struct Lookup {
        const QByteArray* path = nullptr;
        Stamp stamp;
        int song = 0; // the caller's
        std::optional<Entry> entry;
    };
    void findAll(std::vector<Lookup>& lookups) const;
    void store(const QByteArray& path, const Stamp& stamp, const Entry& entry);
    // Keeps a loudness measured later for an entry still current.
    void storeLoudness(const QByteArray& path, float loudness, float peak);
    // The file as last read or measured, whatever has changed since; nothing for a file never read.
    std::optional<SongFile> fileAsKept(const QByteArray& path) const;
    qsizetype size() const;

    // An entry as kept, with the day its file was last seen (days since 1970).
    struct Kept {
        Stamp stamp;
        Entry entry;
        int seenDay = 0;
    };

private:
    void run(const QString& file);
    void waitForLoad(std::unique_lock<std::mutex>& lock) const;
    void queue(const QByteArray& path, const Kept& kept) const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    // Mutable: a look-up notes the day the file was seen.
    mutable QHash<QByteArray, Kept> m_entries;
    // Written by the thread, in the order stored.
    mutable std::vector<std::pair<QByteArray, Kept>> m_pending;
    std::thread m_writer;
    bool m_loading = false;
    bool m_writing = false;
    bool m_stopping = false;
    bool m_setAside = false;
};
