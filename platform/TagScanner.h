#pragma once

#include "core/SongTags.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// Reads artist, title, year and genre of every song of a playlist with TagLib, on worker threads,
// while the loading window stays responsive. A missing, unreadable or irregular file (a folder,
// a named pipe) simply has no tags.
class TagScanner final : public QObject {
    Q_OBJECT
public:
    explicit TagScanner(QObject* parent = nullptr);
    ~TagScanner() override;

    // Starts reading; threads 0 means one per core.
    void start(const QStringList& paths, int threads = 0);
    int done() const { return m_done.load(std::memory_order_relaxed); }
    int total() const { return static_cast<int>(m_paths.size()); }
    bool isFinished() const { return done() == total(); }
    // The tags, one per song in playlist order; call once finished.
    const std::vector<SongTags>& tags() const { return m_tags; }

    // The tags, handed over once finished, and with them back to the system what the reading
    // needed and the tags do not.
    std::vector<SongTags> takeTags();

    // Gives the reading up (or ends it); what was read stays, the rest is not read.
    void stop();

    // One file's tags, read on the calling thread.
    static SongTags read(const QString& path);

    class FolderListings;

signals:
    // Every song has been read (delivered on the thread that owns the scanner).
    void finished();

private:
    void work();

    static SongTags readRegularFile(const QByteArray& name);

    QStringList m_paths;
    std::unique_ptr<FolderListings> m_listings;
    std::vector<SongTags> m_tags;
    std::vector<std::thread> m_workers;
    std::atomic<int> m_next{0};
    std::atomic<int> m_done{0};
    std::atomic<bool> m_stopping{false};
};
