#pragma once

#include "core/SongPlayer.h"

// A song player that plays nothing: the benchmarks that measure the game, not the sound.
class SilentPlayer final : public SongPlayer {
public:
    void playFile(const QString&, double, float) override {}
    void play() override {}
    void pause() override {}
    void stop() override {}
    void setVolume(int) override {}
    void shutdown() override {}
};
