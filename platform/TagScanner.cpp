#include "platform/TagScanner.h"

#include <QFile>
#include <QThread>

#include <taglib/fileref.h>
#include <taglib/infotag.h>
#include <taglib/tag.h>
#include <taglib/wavfile.h>

#include <algorithm>
#include <dirent.h>
#include <malloc.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unordered_map>

namespace {

QString text(const TagLib::String& value) {
    return QString::fromUtf8(value.toCString(true)).trimmed();
}

bool isRegularFile(const char* name) {
    struct stat status {};
    return ::stat(name, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

// Which songs are regular files, from one listing of each folder: a playlist's songs mostly share
// a few folders, and asking the system about each file would cost a call per song.
class TagScanner::FolderListings {
public:
    bool isRegularFile(const QByteArray& path) {
        const qsizetype slash = path.lastIndexOf('/');
        if (slash < 0)
            return ::isRegularFile(path.constData());
        const std::string folder(path.constData(), static_cast<size_t>(slash + 1));
        const std::string name(path.constData() + slash + 1,
                               static_cast<size_t>(path.size() - slash - 1));
        Kind kind = Kind::Absent;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            auto listing = m_folders.find(folder);
            if (listing == m_folders.end())
                listing = m_folders.emplace(folder, list(folder)).first;
            const auto entry = listing->second.find(name);
            if (entry != listing->second.end())
                kind = entry->second;
        }
        // A link, or a file system that does not tell the kind: ask about this one.
        return kind == Kind::Regular || (kind == Kind::Ask && ::isRegularFile(path.constData()));
    }

private:
    enum class Kind { Absent, Regular, Ask };
    using Listing = std::unordered_map<std::string, Kind>;

    static Listing list(const std::string& folder) {
        Listing entries;
        DIR* directory = ::opendir(folder.c_str());
        if (!directory)
            return entries;
        while (const dirent* entry = ::readdir(directory)) {
            if (entry->d_type == DT_REG)
                entries.emplace(entry->d_name, Kind::Regular);
            else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
                entries.emplace(entry->d_name, Kind::Ask);
        }
        ::closedir(directory);
        return entries;
    }

    std::mutex m_mutex;
    std::unordered_map<std::string, Listing> m_folders;
};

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
    m_listings.reset();
    malloc_trim(0);
    return tags;
}

void TagScanner::start(const QStringList& paths, int threads) {
    stop();
    m_paths = paths;
    m_listings = std::make_unique<FolderListings>();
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
        const QByteArray name = QFile::encodeName(m_paths.at(i));
        if (m_listings->isRegularFile(name))
            m_tags[static_cast<size_t>(i)] = readRegularFile(name);
        if (m_done.fetch_add(1) + 1 == total)
            QMetaObject::invokeMethod(this, &TagScanner::finished, Qt::QueuedConnection);
    }
}

SongTags TagScanner::read(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    return isRegularFile(name.constData()) ? readRegularFile(name) : SongTags{};
}

SongTags TagScanner::readRegularFile(const QByteArray& name) {
    SongTags tags;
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
