/*
 * Implements the song player by appending one line per request to calls, such as "playFile x" or
 * "volume 40". Each playFile's start and gain go into starts and gains at the same index. paused
 * turns true on pause and false on play or playFile; stop leaves it as it is.
 */
#pragma once

#include "core/SongPlayer.h"

#include <QStringList>

// A song player that only notes what it was asked to do.
class RecordingPlayer final : public SongPlayer {
public:
    void playFile(const QString& path, double startSeconds = 0, float gainDb = 0) override {
        calls.append(QStringLiteral("playFile ") + path);
        starts.append(startSeconds);
        gains.append(gainDb);
        paused = false;
    }
    void play() override {
        calls.append(QStringLiteral("play"));
        paused = false;
    }
    void pause() override {
        calls.append(QStringLiteral("pause"));
        paused = true;
    }
    void stop() override { calls.append(QStringLiteral("stop")); }
    void setVolume(int volume) override { calls.append(QStringLiteral("volume %1").arg(volume)); }
    void shutdown() override { calls.append(QStringLiteral("shutdown")); }

    // An empty string when nothing has been asked yet.
    QString last() const { return calls.isEmpty() ? QString() : calls.last(); }

    QStringList calls;
    QList<double> starts;
    QList<float> gains;
    bool paused = false;
};
