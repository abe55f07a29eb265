#pragma once

#include "SongPlayer.h"

#include <QObject>
#include <QString>

struct mpv_handle;
struct MpvLibrary;

// Plays songs through libmpv: audio only, no window, no configuration files, scripts or network.
// Every command is sent asynchronously; mpv's events come back on the user-interface thread.
class MediaPlayer final : public QObject, public SongPlayer {
    Q_OBJECT
public:
    enum class Output { Desktop, Null, PcmFile };

    // pcmFile: where the PcmFile output writes its samples.
    explicit MediaPlayer(Output output = Output::Desktop, const QString& pcmFile = QString(),
                         QObject* parent = nullptr);
    ~MediaPlayer() override;

    void playFile(const QString& path) override;
    void play() override;
    void pause() override;
    void stop() override;
    void setVolume(int volume) override;
    void shutdown() override;

    // Loads and starts the player ahead of the first song, off the start-up path.
    void preload();

    int volume() const { return m_volume; }
    // For tests and measurements: these ask mpv synchronously.
    double position() const;
    bool isPaused() const;
    bool isIdle() const;

signals:
    // The song has begun to sound (mpv's playback restart).
    void playbackStarted();
    // A song could not be played; the game goes on in silence.
    void playbackFailed(const QString& path);
    // The song ended or was replaced or stopped.
    void playbackEnded();

private:
    bool ensureHandle();
    void drainEvents();
    void command(const char* const* arguments);
    void setPauseFlag(bool paused);

    Output m_output;
    QString m_pcmFile;
    const MpvLibrary* m_lib = nullptr;
    mpv_handle* m_mpv = nullptr;
    bool m_failed = false;
    bool m_stopped = true;
    QString m_current;
    int m_volume = 50;
};
