#include "platform/MediaPlayer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include "platform/MpvLibrary.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <sys/stat.h>

namespace {

// Only local files: a playlist line such as "http://..." or "av://..." must not make mpv open
// anything but a file. A single drive letter ("c:") is a (missing) file, not a protocol.
bool isLocalFile(const QString& path) {
    static const QRegularExpression protocol(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return !path.isEmpty() && !protocol.match(path).hasMatch();
}

// Only regular files, looked at when the song is due: mpv would play a folder's files, wait
// forever on a named pipe, or read a device.
bool isRegularFile(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

Q_LOGGING_CATEGORY(playerLog, "velkora.player", QtInfoMsg)

MediaPlayer::MediaPlayer(Output output, const QString& pcmFile, QObject* parent)
    : SongPlayer(parent), m_output(output), m_pcmFile(pcmFile) {
    connect(this, &SongPlayer::playbackFailed, this, [](const QString& path) {
        qCInfo(playerLog) << "song could not be played, the question runs silent:" << path;
    });
    connect(this, &SongPlayer::playbackEnded, this,
            [] { qCDebug(playerLog) << "song ended, replaced or stopped"; });
}

MediaPlayer::~MediaPlayer() {
    shutdown();
}

void MediaPlayer::preload() {
    ensureHandle();
}

bool MediaPlayer::ensureHandle() {
    if (m_mpv)
        return true;
    if (m_failed)
        return false;
    m_lib = MpvLibrary::get();
    if (!m_lib) {
        qCWarning(playerLog) << "libmpv cannot be opened: every question runs silent";
        m_failed = true;
        return false;
    }
    // libmpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    m_mpv = m_lib->create();
    if (!m_mpv) {
        qCWarning(playerLog) << "libmpv refused to create a player: every question runs silent";
        m_failed = true;
        return false;
    }
    const std::pair<const char*, QByteArray> options[] = {
        {"config", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"osc", "no"},
        {"terminal", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"vid", "no"},
        {"audio-display", "no"},
        {"idle", "yes"},
        {"keep-open", "no"},
        {"load-unsafe-playlists", "no"},
        // A song file is played as the file it is: no playlist, EDL or CUE sheet inside it is
        // followed, and nothing it names is opened.
        {"access-references", "no"},
        {"audio-client-name", "velkora"},
        {"volume", QByteArray::number(m_volume)},
    };
    for (const auto& [name, value] : options) {
        if (m_lib->set_option_string(m_mpv, name, value.constData()) < 0)
            qCWarning(playerLog) << "mpv refused the option" << name;
    }
    if (m_output == Output::Null) {
        m_lib->set_option_string(m_mpv, "ao", "null");
    } else if (m_output == Output::PcmFile) {
        m_lib->set_option_string(m_mpv, "ao", "pcm");
        m_lib->set_option_string(m_mpv, "ao-pcm-file", QFile::encodeName(m_pcmFile).constData());
        m_lib->set_option_string(m_mpv, "ao-pcm-waveheader", "yes");
    }
    if (m_lib->initialize(m_mpv) < 0) {
        qCWarning(playerLog) << "libmpv did not start: every question runs silent";
        m_lib->terminate_destroy(m_mpv);
        m_mpv = nullptr;
        m_failed = true;
        return false;
    }
    m_lib->request_log_messages(m_mpv, "no");
    m_lib->set_wakeup_callback(
        m_mpv,
        [](void* self) {
            QMetaObject::invokeMethod(static_cast<MediaPlayer*>(self), &MediaPlayer::drainEvents,
                                      Qt::QueuedConnection);
        },
        this);
    return true;
}

void MediaPlayer::drainEvents() {
    while (m_mpv) {
        mpv_event* event = m_lib->wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        if (event->event_id == MPV_EVENT_PLAYBACK_RESTART) {
            emit playbackStarted();
        } else if (event->event_id == MPV_EVENT_END_FILE) {
            const auto* end = static_cast<mpv_event_end_file*>(event->data);
            if (end && end->reason == MPV_END_FILE_REASON_ERROR) {
                qCDebug(playerLog) << "mpv error" << end->error << m_lib->error_string(end->error);
                emit playbackFailed(m_current);
            }
            emit playbackEnded();
        }
    }
}

void MediaPlayer::command(const char* const* arguments) {
    if (ensureHandle())
        m_lib->command_async(m_mpv, 0, const_cast<const char**>(arguments));
}

void MediaPlayer::setPauseFlag(bool paused) {
    if (!m_mpv)
        return;
    int flag = paused ? 1 : 0;
    m_lib->set_property_async(m_mpv, 0, "pause", MPV_FORMAT_FLAG, &flag);
}

void MediaPlayer::playFile(const QString& path, double startSeconds, float gainDb) {
    // A fade under way ends here: the new song plays at the full volume.
    if (m_fade > m_fadeRestored) {
        ++m_fade;
        restoreVolume();
    }
    m_fadeRestored = m_fade;
    m_current = path;
    m_startSeconds = startSeconds;
    m_gainDb = gainDb;
    m_stopped = false;
    qCDebug(playerLog) << "play" << path;
    if (!isLocalFile(path) || !isRegularFile(path)) {
        qCDebug(playerLog) << "not a regular local file, refused";
        stop();
        emit playbackFailed(path);
        return;
    }
    setPauseFlag(false);
    const QByteArray file = QFile::encodeName(path);
    // Options for this song only: where it starts; the gain is a volume filter of this song's
    // own, with no look-ahead and nothing to wait for.
    QByteArrayList options;
    if (startSeconds > 0 && std::isfinite(startSeconds))
        options.append("start=" + QByteArray::number(startSeconds, 'f', 3));
    if (gainDb != 0 && std::isfinite(gainDb))
        options.append("af=volume=volume=" + QByteArray::number(gainDb, 'f', 2) + "dB");
    const QByteArray joined = options.join(',');
    const char* arguments[] = {"loadfile", file.constData(), "replace",
                               options.isEmpty() ? nullptr : joined.constData(), nullptr};
    command(arguments);
}

void MediaPlayer::play() {
    if (m_stopped) {
        if (!m_current.isEmpty())
            playFile(m_current, m_startSeconds, m_gainDb);
        return;
    }
    setPauseFlag(false);
}

void MediaPlayer::pause() {
    setPauseFlag(true);
}

void MediaPlayer::stop() {
    m_stopped = true;
    ++m_fade;
    if (!m_mpv)
        return;
    // Cut short, a song clicks: it fades out over a few tens of milliseconds first.
    fadeStep(m_fade, fadeSteps);
}

void MediaPlayer::fadeStep(int fade, int stepsLeft) {
    if (fade != m_fade || !m_mpv)
        return; // a new song (or the end) came first
    double value = m_volume * double(stepsLeft) / fadeSteps;
    m_lib->set_property_async(m_mpv, 0, "volume", MPV_FORMAT_DOUBLE, &value);
    if (stepsLeft > 0) {
        QTimer::singleShot(fadeStepMs, Qt::PreciseTimer, this,
                           [this, fade, stepsLeft] { fadeStep(fade, stepsLeft - 1); });
        return;
    }
    const char* arguments[] = {"stop", nullptr};
    command(arguments);
    restoreVolume();
}

void MediaPlayer::restoreVolume() {
    if (!m_mpv)
        return;
    double value = m_volume;
    m_lib->set_property_async(m_mpv, 0, "volume", MPV_FORMAT_DOUBLE, &value);
}

void MediaPlayer::setVolume(int volume) {
    m_volume = std::clamp(volume, 0, 100);
    if (!m_mpv)
        return; // applied when the player starts
    double value = m_volume;
    m_lib->set_property_async(m_mpv, 0, "volume", MPV_FORMAT_DOUBLE, &value);
}

void MediaPlayer::shutdown() {
    if (!m_mpv)
        return;
    mpv_handle* handle = m_mpv;
    m_mpv = nullptr;
    m_lib->terminate_destroy(handle);
}

double MediaPlayer::position() const {
    double seconds = 0;
    if (m_mpv)
        m_lib->get_property(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &seconds);
    return seconds;
}

bool MediaPlayer::isPaused() const {
    int flag = 0;
    if (m_mpv)
        m_lib->get_property(m_mpv, "pause", MPV_FORMAT_FLAG, &flag);
    return flag != 0;
}

bool MediaPlayer::isIdle() const {
    int flag = 1;
    if (m_mpv)
        m_lib->get_property(m_mpv, "idle-active", MPV_FORMAT_FLAG, &flag);
    return flag != 0;
}
