#pragma once

#include "core/SongPlayer.h"

#include <QLoggingCategory>
#include <QString>

struct mpv_handle;

// "velkora.player": why a question stays silent (QT_LOGGING_RULES="velkora.player.debug=true").
Q_DECLARE_LOGGING_CATEGORY(playerLog)

struct MpvLibrary;

// Plays songs through libmpv: audio only, no window, no configuration files, scripts or network.
// Every command is sent asynchronously; mpv's events come back on the user-interface thread.
class MediaPlayer final : public SongPlayer {
    Q_OBJECT
public:
    enum class Output { Desktop, Null, PcmFile };

    // pcmFile: where the PcmFile output writes its samples.
    explicit MediaPlayer(Output output = Output::Desktop, const QString& pcmFile = QString(),
                         QObject* parent = nullptr);
    ~MediaPlayer() override;

    void playFile(const QString& path, double startSeconds = 0, float gainDb = 0) override;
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

private:
    bool ensureHandle();
    void drainEvents();
    void command(const char* const* arguments);
    void setPauseFlag(bool paused);
    void fadeStep(int fade, int stepsLeft);
    void restoreVolume();

    static constexpr int fadeSteps = 8;
    static constexpr int fadeStepMs = 5;

    Output m_output;
    QString m_pcmFile;
    const MpvLibrary* m_lib = nullptr;
    mpv_handle* m_mpv = nullptr;
    bool m_failed = false;
    bool m_stopped = true;
    QString m_current;
    double m_startSeconds = 0;
    float m_gainDb = 0;
    int m_volume = 50;
    // The fade of the last stop(), and the last one ended by a new song.
    int m_fade = 0;
    int m_fadeRestored = 0;
};
