#include "platform/SongFileCache.h"

std::optional<SongFileCache::Entry> SongFileCache::find(const QByteArray& path,
                                                        const Stamp& stamp) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto kept = m_entries.constFind(path);
    if (kept == m_entries.cend() || !(kept->stamp == stamp))
        return std::nullopt;
    return kept->entry;
}

void SongFileCache::store(const QByteArray& path, const Stamp& stamp, const Entry& entry) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.insert(path, {stamp, entry});
}

void SongFileCache::storeLoudness(const QByteArray& path, float loudness, float peak) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (const auto kept = m_entries.find(path); kept != m_entries.end()) {
        kept->entry.file.measuredLoudness = loudness;
        kept->entry.file.measuredPeak = peak;
    }
}

std::optional<SongFile> SongFileCache::fileAsKept(const QByteArray& path) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto kept = m_entries.constFind(path);
    if (kept == m_entries.cend())
        return std::nullopt;
    return kept->entry.file;
}

qsizetype SongFileCache::size() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}
