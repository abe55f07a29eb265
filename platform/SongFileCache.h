#pragma once

#include "core/SongFile.h"
#include "core/SongTags.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <mutex>
#include <optional>

// What was read of each song file while the program runs, so that a list or folder loaded again
// is not read again. An entry holds while the file keeps its size, time of change and identity.
// Safe to use from several threads.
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

    std::optional<Entry> find(const QByteArray& path, const Stamp& stamp) const;
    void store(const QByteArray& path, const Stamp& stamp, const Entry& entry);
    // Keeps a loudness measured later for an entry still current.
    void storeLoudness(const QByteArray& path, float loudness, float peak);
    // The file as last read or measured, whatever has changed since; nothing for a file never read.
    std::optional<SongFile> fileAsKept(const QByteArray& path) const;
    qsizetype size() const;

private:
    struct Kept {
        Stamp stamp;
        Entry entry;
    };
    mutable std::mutex m_mutex;
    QHash<QByteArray, Kept> m_entries;
};
