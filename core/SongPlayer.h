#pragma once

#include <QObject>
#include <QString>

// What the game asks of the thing that plays its songs. Failures never come back to the caller:
// an unplayable song simply stays silent, and the signals only tell about it.
class SongPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SongPlayer() override = default;

    // Hands over a new song and starts it, from its beginning or startSeconds into it, with a
    // gain of its own (dB) on top of the volume.
    virtual void playFile(const QString& path, double startSeconds = 0, float gainDb = 0) = 0;
    // Resumes a paused song, or starts the last song again after stop().
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // 0 to 100.
    virtual void setVolume(int volume) = 0;
    // Stops at once and lets go of the audio device (program exit).
    virtual void shutdown() = 0;

signals:
    // A song could not be played; the game goes on in silence.
    void playbackFailed(const QString& path);
    // The song ended or was replaced or stopped.
    void playbackEnded();
};
