#include "platform/TagScanner.h"

#include "core/FolderSongs.h"
#include "platform/AudioProbe.h"
#include "platform/SongFileCache.h"
#include "platform/TagFileStream.h"

#include <QFile>
#include <QThread>

#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggfile.h>
#include <taglib/tag.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <limits>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString text(const TagLib::String& value) {
    return QString::fromUtf8(value.toCString(true)).trimmed();
}

// "-6.54 dB" or "0.988553": the number a ReplayGain field begins with; NaN without one.
float replayGainNumber(const TagLib::String& field) {
    const QString value = text(field);
    bool ok = false;
    const float number =
        value.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toFloat(&ok);
    return ok ? number : std::numeric_limits<float>::quiet_NaN();
}

float replayGainNumber(const TagLib::PropertyMap& properties, const char* key) {
    const auto field = properties.find(key);
    if (field == properties.end() || field->second.isEmpty())
        return std::numeric_limits<float>::quiet_NaN();
    return replayGainNumber(field->second.front());
}

void fromXiphComment(const TagLib::Ogg::XiphComment* comment, SongFile& file) {
    if (!comment)
        return;
    const TagLib::Ogg::FieldListMap& fields = comment->fieldListMap();
    for (const auto& [key, gain] : {std::pair{"REPLAYGAIN_TRACK_GAIN", &file.replayGainDb},
                                    std::pair{"REPLAYGAIN_TRACK_PEAK", &file.replayGainPeak}}) {
        const auto field = fields.find(key);
        if (field != fields.end() && !field->second.isEmpty())
            *gain = replayGainNumber(field->second.front());
    }
}

void fromId3v2(const TagLib::ID3v2::Tag* tag, SongFile& file) {
    if (!tag)
        return;
    const TagLib::ID3v2::FrameListMap& frames = tag->frameListMap();
    const auto user = frames.find("TXXX");
    if (user == frames.end())
        return;
    for (const TagLib::ID3v2::Frame* frame : user->second) {
        const auto* text = dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame*>(frame);
        if (!text || text->fieldList().size() < 2)
            continue;
        const TagLib::String description = text->description().upper();
        if (description == "REPLAYGAIN_TRACK_GAIN")
            file.replayGainDb = replayGainNumber(text->fieldList()[1]);
        else if (description == "REPLAYGAIN_TRACK_PEAK")
            file.replayGainPeak = replayGainNumber(text->fieldList()[1]);
    }
}

// The ReplayGain track gain and peak: read straight from the tag of the usual formats, through
// the whole property map (which costs as much as the rest of the reading) for the others.
void readReplayGain(TagLib::File* file, SongFile& song) {
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file); mpeg && !mpeg->hasAPETag()) {
        fromId3v2(mpeg->hasID3v2Tag() ? mpeg->ID3v2Tag() : nullptr, song);
        return;
    }
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file); flac && !flac->hasID3v2Tag()) {
        fromXiphComment(flac->hasXiphComment() ? flac->xiphComment() : nullptr, song);
        return;
    }
    if (auto* ogg = dynamic_cast<TagLib::Ogg::File*>(file)) {
        fromXiphComment(dynamic_cast<TagLib::Ogg::XiphComment*>(ogg->tag()), song);
        return;
    }
    // iTunes' free-form items, as foobar2000 and loudgain write them, in either letter case.
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        const TagLib::MP4::Tag* tag = mp4->tag();
        if (!tag)
            return;
        for (const auto& [name, gain] :
             {std::pair{"replaygain_track_gain", &song.replayGainDb},
              std::pair{"replaygain_track_peak", &song.replayGainPeak}}) {
            for (const TagLib::String& key : {TagLib::String(name), TagLib::String(name).upper()}) {
                const TagLib::MP4::Item item = tag->item("----:com.apple.iTunes:" + key);
                if (item.isValid() && !item.toStringList().isEmpty())
                    *gain = replayGainNumber(item.toStringList().front());
            }
        }
        return;
    }
    const TagLib::PropertyMap properties = file->properties();
    song.replayGainDb = replayGainNumber(properties, "REPLAYGAIN_TRACK_GAIN");
    song.replayGainPeak = replayGainNumber(properties, "REPLAYGAIN_TRACK_PEAK");
}

SongFileCache::Stamp stampOf(const struct stat& status) {
    return {static_cast<int64_t>(status.st_size),
            static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
            static_cast<uint64_t>(status.st_ino)};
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
    // Found in the cache, the texts already lie together: nothing to gather.
    if (m_reused.load() == total()) {
        m_paths.clear();
        return std::move(m_tags);
    }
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

std::vector<SongFile> TagScanner::takeFiles() {
    stop();
    return std::move(m_files);
}

void TagScanner::start(const QStringList& paths, int threads) {
    stop();
    m_paths = paths;
    m_tags.assign(static_cast<size_t>(paths.size()), SongTags{});
    m_files.assign(static_cast<size_t>(paths.size()), SongFile{});
    m_next = 0;
    m_done = 0;
    m_reused = 0;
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
    // Songs are taken a few dozen at a time: those found in the cache are looked up together.
    constexpr int batch = 64;
    std::vector<QByteArray> names(batch);
    std::vector<struct stat> statuses(batch);
    std::vector<SongFileCache::Lookup> lookups;
    lookups.reserve(batch);
    std::vector<int> unread;
    for (int first = m_next.fetch_add(batch); first < total && !m_stopping;
         first = m_next.fetch_add(batch)) {
        const int last = std::min(first + batch, total);
        lookups.clear();
        unread.clear();
        // Each song is written by the one worker that took its number.
        for (int i = first; i < last; ++i) {
            const auto song = static_cast<size_t>(i);
            QByteArray& name = names[size_t(i - first)];
            name = QFile::encodeName(m_paths.at(i));
            // An address or another computer's path is no file here either: not found.
            struct stat& status = statuses[size_t(i - first)];
            if (::stat(name.constData(), &status) != 0) {
                m_files[song] = SongFile{};
            } else if (!S_ISREG(status.st_mode)) {
                m_files[song].kind = SongFile::Kind::NotAudio;
            } else if (m_cache) {
                lookups.push_back({&name, stampOf(status), i, std::nullopt});
            } else {
                unread.push_back(i);
            }
        }
        if (m_cache)
            m_cache->findAll(lookups);
        int reused = 0;
        for (SongFileCache::Lookup& lookup : lookups) {
            const auto song = static_cast<size_t>(lookup.song);
            if (!lookup.entry) {
                unread.push_back(lookup.song);
                continue;
            }
            m_tags[song] = std::move(lookup.entry->tags);
            m_files[song] = lookup.entry->file;
            ++reused;
        }
        m_reused.fetch_add(reused, std::memory_order_relaxed);
        for (const int i : unread) {
            if (m_stopping)
                return;
            const auto song = static_cast<size_t>(i);
            m_files[song] = readAndKeep(names[size_t(i - first)], statuses[size_t(i - first)],
                                        m_tags[song], m_cache);
        }
        const int done = last - first;
        if (m_done.fetch_add(done) + done == total)
            QMetaObject::invokeMethod(this, &TagScanner::finished, Qt::QueuedConnection);
    }
}

SongFile TagScanner::examineFile(const QByteArray& name, SongTags& tags, SongFileCache* cache,
                                 bool& reused) {
    // An address or another computer's path is no file here either: not found.
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return SongFile{};
    SongFile file;
    if (!S_ISREG(status.st_mode)) {
        file.kind = SongFile::Kind::NotAudio;
        return file;
    }
    if (cache) {
        if (const auto kept = cache->find(name, stampOf(status))) {
            tags = kept->tags;
            reused = true;
            return kept->file;
        }
    }
    return readAndKeep(name, status, tags, cache);
}

SongFile TagScanner::readAndKeep(const QByteArray& name, const struct stat& status, SongTags& tags,
                                 SongFileCache* cache) {
    const SongFile file = readRegularFile(name, status.st_size, tags);
    // A file this user may not read may become readable without changing: asked again next time.
    if (cache && file.kind != SongFile::Kind::Unreadable)
        cache->store(name, stampOf(status), {tags, file});
    return file;
}

SongTags TagScanner::read(const QString& path) {
    SongTags tags;
    examine(path, &tags);
    return tags;
}

SongFile TagScanner::examine(const QString& path, SongTags* tags) {
    SongTags read;
    bool reused = false;
    const SongFile file = examineFile(QFile::encodeName(path), read, nullptr, reused);
    if (tags)
        *tags = read;
    return file;
}

namespace {

// TagLib's fast length of some MP3s is far beyond what the file's size can hold (1,887 s for 4 KB):
// at its own bit rate, or at the 2 kbit/s below which no format TagLib reads goes. Such a length is
// not to be trusted.
bool lengthIsPlausible(int lengthMs, int kilobitsPerSecond, int64_t bytes) {
    if (lengthMs <= 0)
        return false;
    constexpr double lowestKilobitsPerSecond = 2;
    const double bits = double(bytes) * 8;
    if (lengthMs > bits / lowestKilobitsPerSecond + 1000)
        return false;
    return kilobitsPerSecond <= 0 || lengthMs <= 2 * bits / kilobitsPerSecond + 2000;
}

void readTags(const TagLib::FileRef& ref, SongTags& tags) {
    const TagLib::Tag* tag = ref.tag();
    // A WAV file's tag through FileRef is its ID3v2 chunk; most tools write a RIFF INFO list.
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(ref.file());
        wav && (!tag || tag->isEmpty()) && wav->hasInfoTag())
        tag = wav->InfoTag();
    if (!tag)
        return;
    tags.artist = text(tag->artist());
    tags.title = text(tag->title());
    tags.year = static_cast<int16_t>(std::min(tag->year(), 32767u));
    tags.genre = text(tag->genre());
}

} // namespace

SongFile TagScanner::readRegularFile(const QByteArray& name, int64_t bytes, SongTags& tags) {
    SongFile file;
    TagFileStream stream(name);
    const TagLib::FileRef ref(&stream, true, TagLib::AudioProperties::Fast);
    const TagLib::AudioProperties* audio = ref.isNull() ? nullptr : ref.audioProperties();
    if (!audio || audio->sampleRate() <= 0 || audio->channels() <= 0) {
        if (::access(name.constData(), R_OK) != 0) {
            file.kind = SongFile::Kind::Unreadable;
            return file;
        }
        // What TagLib cannot read, the player may play all the same: ADTS AAC, an MP4 of FLAC or
        // Opus, AC-3, RF64, tracker modules...
        const ProbedAudio probed = probeAudio(name);
        switch (probed.outcome) {
        case ProbedAudio::Outcome::Audio:
            file.kind = SongFile::Kind::Audio;
            file.lengthMs = probed.lengthMs;
            if (!ref.isNull())
                readTags(ref, tags);
            if (tags.artist.isEmpty() && tags.title.isEmpty())
                tags = probed.tags;
            return file;
        case ProbedAudio::Outcome::NoAudio:
            file.kind = SongFile::Kind::NotAudio;
            return file;
        case ProbedAudio::Outcome::NotOpened:
        case ProbedAudio::Outcome::NoLibrary:
            // Named as audio with none to be found: a damaged song. Some other kind of file:
            // not audio.
            file.kind = folder::isAudioFileName(QFile::decodeName(name))
                            ? SongFile::Kind::Unreadable
                            : SongFile::Kind::NotAudio;
            return file;
        }
    }
    file.kind = SongFile::Kind::Audio;
    file.lengthMs = std::max(audio->lengthInMilliseconds(), 0);
    if (!lengthIsPlausible(file.lengthMs, audio->bitrate(), bytes)) {
        // What libavformat finds where it can, else unknown: nothing seeks past the song's end.
        const ProbedAudio probed = probeAudio(name);
        file.lengthMs = probed.outcome == ProbedAudio::Outcome::Audio &&
                                lengthIsPlausible(probed.lengthMs, 0, bytes)
                            ? probed.lengthMs
                            : 0;
    }
    readReplayGain(ref.file(), file);
    readTags(ref, tags);
    return file;
}
