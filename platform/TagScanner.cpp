#include "TagScanner.h"

#include <QFile>
#include <QThread>

#include <taglib/fileref.h>
#include <taglib/infotag.h>
#include <taglib/tag.h>
#include <taglib/wavfile.h>

#include <algorithm>
#include <malloc.h>
#include <sys/stat.h>

namespace {

QString text(const TagLib::String& value) {
    return QString::fromUtf8(value.toCString(true)).trimmed();
}

} // namespace

TagScanner::TagScanner(QObject* parent) : QObject(parent) {}

TagScanner::~TagScanner() {
    stop();
}

void TagScanner::stop() {
    m_stopping = true;
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
    m_stopping = false;
}

std::vector<SongTags> TagScanner::takeTags() {
    stop();
    // Each worker read into an allocation arena of its own, the kept texts scattered among what
    // TagLib needed for a moment: copied here they lie together, and the workers' pages can go.
    const auto compact = [](const QString& text) {
        return text.isEmpty() ? QString() : QString(text.constData(), text.size());
    };
    std::vector<SongTags> tags;
    tags.reserve(m_tags.size());
    for (const SongTags& song : m_tags)
        tags.push_back({compact(song.artist), compact(song.title), song.year, compact(song.genre)});
    std::vector<SongTags>().swap(m_tags);
    m_paths.clear();
    malloc_trim(0);
    return tags;
}

void TagScanner::start(const QStringList& paths, int threads) {
    stop();
    m_paths = paths;
    m_tags.assign(static_cast<size_t>(paths.size()), SongTags{});
    m_next = 0;
    m_done = 0;
    if (paths.isEmpty()) {
        QMetaObject::invokeMethod(this, &TagScanner::finished, Qt::QueuedConnection);
        return;
    }
    const int count = std::clamp(threads > 0 ? threads : QThread::idealThreadCount(), 1,
                                 static_cast<int>(paths.size()));
    for (int i = 0; i < count; ++i)
        m_workers.emplace_back([this] { work(); });
}

void TagScanner::work() {
    const int total = static_cast<int>(m_paths.size());
    for (int i = m_next.fetch_add(1); i < total && !m_stopping; i = m_next.fetch_add(1)) {
        // Each song is written by the one worker that took its number.
        m_tags[static_cast<size_t>(i)] = read(m_paths.at(i));
        if (m_done.fetch_add(1) + 1 == total)
            QMetaObject::invokeMethod(this, &TagScanner::finished, Qt::QueuedConnection);
    }
}

SongTags TagScanner::read(const QString& path) {
    SongTags tags;
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return tags;
    const TagLib::FileRef file(name.constData(), false);
    const TagLib::Tag* tag = file.isNull() ? nullptr : file.tag();
    // A WAV file's tag through FileRef is its ID3v2 chunk; most tools write a RIFF INFO list.
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file.file());
        wav && (!tag || tag->isEmpty()) && wav->hasInfoTag())
        tag = wav->InfoTag();
    if (!tag)
        return tags;
    tags.artist = text(tag->artist());
    tags.title = text(tag->title());
    tags.year = static_cast<int16_t>(std::min(tag->year(), 32767u));
    tags.genre = text(tag->genre());
    return tags;
}
