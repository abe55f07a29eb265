#pragma once

#include "core/SongFile.h"
#include "core/SongTags.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <thread>
#include <vector>

class SongFileCache;
struct stat;

// Reads artist, title, year, genre, length and ReplayGain of every song of a list with TagLib, on
// worker threads, while the loading window stays responsive; and what kind of file each song is
// (missing, unreadable, not audio). A file TagLib cannot read, or whose length it cannot tell, is
// probed with libavformat, as the player plays it. With a cache, a file read before and unchanged
// since is not read again.
class TagScanner final : public QObject {
    Q_OBJECT
public:
    explicit TagScanner(QObject* parent = nullptr);
    ~TagScanner() override;

    // Files read here are kept in the cache and found there again; it must outlive the scanner.
    void setCache(SongFileCache* cache) { m_cache = cache; }

    // Starts reading; threads 0 means one per core.
    void start(const QStringList& paths, int threads = 0);
    int done() const { return m_done.load(std::memory_order_relaxed); }
    int total() const { return static_cast<int>(m_paths.size()); }
    // Songs found unchanged in the cache instead of being read.
    int reused() const { return m_reused.load(std::memory_order_relaxed); }
    bool isFinished() const { return done() == total(); }
    // One per song in list order; call once finished.
    const std::vector<SongTags>& tags() const { return m_tags; }
    const std::vector<SongFile>& files() const { return m_files; }

    // The tags and files, handed over once finished, and with them back to the system what the
    // reading needed and they do not.
    std::vector<SongTags> takeTags();
    std::vector<SongFile> takeFiles();

    // Gives the reading up (or ends it); what was read stays, the rest is not read.
    void stop();

    // One file's tags, read on the calling thread.
    static SongTags read(const QString& path);
    // One file, read on the calling thread.
    static SongFile examine(const QString& path, SongTags* tags = nullptr);

signals:
    // Every song has been read (delivered on the thread that owns the scanner).
    void finished();

private:
    void work();
    // One file, found in the cache (reused) or read and kept there.
    static SongFile examineFile(const QByteArray& name, SongTags& tags, SongFileCache* cache,
                                bool& reused);

    // A regular file, not found in the cache: read, and kept there.
    static SongFile readAndKeep(const QByteArray& name, const struct stat& status, SongTags& tags,
                                SongFileCache* cache);
    static SongFile readRegularFile(const QByteArray& name, int64_t bytes, SongTags& tags);

    QStringList m_paths;
    SongFileCache* m_cache = nullptr;
    std::vector<SongTags> m_tags;
    std::vector<SongFile> m_files;
    std::vector<std::thread> m_workers;
    std::atomic<int> m_next{0};
    std::atomic<int> m_done{0};
    std::atomic<int> m_reused{0};
    std::atomic<bool> m_stopping{false};
};
