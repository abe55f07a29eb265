/*
 * Probes a file through FFmpeg functions loaded at run time: it opens the file, reads its stream
 * info, picks the best audio stream, and takes a length and the artist, title, genre and year
 * tags. The outcome moves from NoLibrary to NotOpened, then to NoAudio or Audio, as each step
 * succeeds, so it tells how far the probe got.
 */
#include "platform/AudioProbe.h"

#include "platform/LoudnessLibrary.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace {

// The container's value comes before the stream's, and a blank value counts as absent.
QString field(const LoudnessLibrary& av, const AVDictionary* format, const AVDictionary* stream,
              const char* key) {
    // Ogg keeps its comments with the stream, most containers with the file.
    for (const AVDictionary* metadata : {format, stream}) {
        if (const AVDictionaryEntry* entry = av.av_dict_get(metadata, key, nullptr, 0))
            if (const QString text = QString::fromUtf8(entry->value).trimmed(); !text.isEmpty())
                return text;
    }
    return QString();
}

} // namespace

ProbedAudio probeAudio(const QByteArray& path) {
    ProbedAudio probed;
    const LoudnessLibrary* av = LoudnessLibrary::get();
    if (!av)
        return probed;
    av->av_log_set_level(AV_LOG_QUIET);
    probed.outcome = ProbedAudio::Outcome::NotOpened;
    AVDictionary* options = nullptr;
    // Only the file protocol may be used, so a file that refers to other resources cannot open
    // them.
    av->av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* format = nullptr;
    const int opened = av->avformat_open_input(&format, path.constData(), nullptr, &options);
    av->av_dict_free(&options);
    if (opened < 0)
        return probed;
    struct Closer {
        const LoudnessLibrary* av;
        AVFormatContext*& format;
        ~Closer() { av->avformat_close_input(&format); }
    } closer{av, format};
    if (av->avformat_find_stream_info(format, nullptr) < 0)
        return probed;
    const int stream = av->av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) {
        probed.outcome = ProbedAudio::Outcome::NoAudio;
        return probed;
    }
    probed.outcome = ProbedAudio::Outcome::Audio;
    const AVStream* audio = format->streams[stream];
    double seconds = 0;
    // Container duration is in AV_TIME_BASE units, so 180000000 gives 180 s. Stream duration is in
    // its own time base, so 7938000 at 1/44100 also gives 180 s.
    if (format->duration > 0)
        seconds = double(format->duration) / AV_TIME_BASE;
    else if (audio->duration > 0)
        seconds = double(audio->duration) * audio->time_base.num / audio->time_base.den;
    if (std::isfinite(seconds) && seconds > 0)
        probed.lengthMs = static_cast<int>(std::min(seconds * 1000, 2.0e9));
    probed.tags.artist = field(*av, format->metadata, audio->metadata, "artist");
    probed.tags.title = field(*av, format->metadata, audio->metadata, "title");
    probed.tags.genre = field(*av, format->metadata, audio->metadata, "genre");
    const QString date = field(*av, format->metadata, audio->metadata, "date");
    // The year is the first four characters of the date: 1999-05-01 gives 1999, and text that is
    // no number gives 0.
    probed.tags.year = static_cast<int16_t>(std::clamp(date.left(4).toInt(), 0, 32767));
    return probed;
}
