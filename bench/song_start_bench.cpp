// Song start: from playNextSong to the first audio of the song in libmpv (its playback restart),
// with mpv's null output; and how long playNextSong itself takes. Prints medians in milliseconds.
#include "bench/BenchFiles.h"
#include "bench/DemoSongs.h"
#include "core/GameModel.h"
#include "core/GameState.h"
#include "core/RandomNumbers.h"
#include "platform/LoudnessMeter.h"
#include "platform/MediaPlayer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Sorts a copy and takes its middle element; with 40 rounds that is index 20, the upper of the two
// middle values. values must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// For each round, records two times on one clock: how long playNextSong takes to return, and how
// long until the player emits playbackStarted. Because the clock is shared, toSound includes
// playNextSong's own time.
void measure(const char* kind, GameModel& model, MediaPlayer& player, int rounds) {
    std::vector<double> toSound;
    std::vector<double> inCall;
    int started = 0;
    // Counts every playbackStarted signal. A round ends once the count moves past the value it had
    // when that round began.
    QObject::connect(&player, &MediaPlayer::playbackStarted, &player, [&] { ++started; });
    for (int i = 0; i < rounds; ++i) {
        const int before = started;
        QElapsedTimer clock;
        clock.start();
        model.playNextSong();
        inCall.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        // Waits at most 5 s. A song that never starts adds about 5000 ms to toSound instead of
        // blocking forever.
        QDeadlineTimer deadline(5000);
        // processEvents blocks up to 5 ms waiting for events, so the signal is delivered without a
        // busy spin.
        while (started == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            5);
        toSound.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::printf(
        "%s: playNextSong to playback start, median %.2f ms (max %.2f); playNextSong returns "
        "in %.3f ms\n",
        kind, median(toSound), *std::max_element(toSound.begin(), toSound.end()), median(inCall));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    randomizeWithSeed(1);
    MediaPlayer player(MediaPlayer::Output::Null);
    GameState state;
    GameModel model(state, player);
    player.preload();

    useDemoSongs(state);
    // Set to the last index of songPaths.
    state.lastSong = static_cast<int>(state.songPaths.size()) - 1;
    measure("WAV", model, player, 40);
    // Even loudness: the same songs, each with a gain of its own.
    model.setEvenLoudness(true);
    for (int song = 0; song <= state.lastSong; ++song)
        model.setSongGain(song, -6.5f + song % 5);
    measure("WAV with even loudness", model, player, 40);
    model.setEvenLoudness(false);

    // The loudness of a song, measured beside the game: the demo songs whole, a four-minute song
    // on its slices.
    std::vector<double> demoMs;
    const std::atomic<bool> going{false};
    for (const QString& path : state.songPaths) {
        QElapsedTimer clock;
        clock.start();
        measureLoudness(path, going);
        demoMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    QTemporaryDir longFolder;
    const QString longSong = longFolder.filePath(QStringLiteral("long.wav"));
    // Four minutes of tone (240 s) at 44100 Hz in two channels.
    benchfiles::write(longSong, benchfiles::toneWav(240, 44100, 2));
    std::vector<double> longMs;
    // Five runs, so the median is index 2 of the sorted times.
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        measureLoudness(longSong, going);
        longMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("loudness measured: demo song (21-28 s, whole) median %.1f ms; four-minute song "
                "(44.1 kHz stereo, on slices) median %.1f ms\n",
                median(demoMs), median(longMs));

    QTemporaryDir folder;
    state.songPaths.clear();
    state.songNames.clear();
    for (int i = 0; i < 10; ++i) {
        const QString path = folder.filePath(QStringLiteral("song%1.mp3").arg(i));
        benchfiles::write(path, benchfiles::mp3WithTag(400, i));
        state.songPaths.append(path);
        // The path doubles as the song's name.
        state.songNames.append(path);
    }
    // Index of the tenth and last generated MP3.
    state.lastSong = 9;
    measure("MP3", model, player, 40);
    return 0;
}
