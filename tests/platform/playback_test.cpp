#include "MediaPlayer.h"
#include "TestFiles.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {
QString demoSong() {
    return demoFolder() + QStringLiteral("/01 Ode to Joy.wav");
}
} // namespace

TEST(MediaPlayer, PlaysAndThePositionAdvancesPauseHoldsStopStops) {
    MediaPlayer player(MediaPlayer::Output::Null);
    QSignalSpy started(&player, &MediaPlayer::playbackStarted);
    player.playFile(demoSong());
    ASSERT_TRUE(waitUntil([&] { return started.count() > 0; }));
    ASSERT_TRUE(waitUntil([&] { return player.position() > 0.3; }));

    player.pause();
    ASSERT_TRUE(waitUntil([&] { return player.isPaused(); }));
    const double held = player.position();
    waitUntil([] { return false; }, 300);
    EXPECT_NEAR(player.position(), held, 0.05);

    player.play();
    ASSERT_TRUE(waitUntil([&] { return player.position() > held + 0.2; }));

    player.stop();
    EXPECT_TRUE(waitUntil([&] { return player.isIdle(); }));
}

TEST(MediaPlayer, UnplayableFilesAreIgnoredAndTheNextSongPlays) {
    ScratchFolder scratch;
    const QString textFile =
        scratch.write(QStringLiteral("notes.mp3"), QByteArray("just some text\n").repeated(50));
    MediaPlayer player(MediaPlayer::Output::Null);
    QSignalSpy failed(&player, &MediaPlayer::playbackFailed);
    QSignalSpy started(&player, &MediaPlayer::playbackStarted);
    QSignalSpy ended(&player, &MediaPlayer::playbackEnded);

    QFile demo(demoSong());
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    const QString emptyFile = scratch.write(QStringLiteral("empty.wav"), QByteArray());
    const QString headerOnly = scratch.write(QStringLiteral("truncated.wav"), demo.read(60));
    for (const QString& bad : {scratch.path(QStringLiteral("missing.mp3")), textFile, emptyFile,
                               headerOnly, QStringLiteral("http://example.org/song.mp3")}) {
        const qsizetype failedBefore = failed.count();
        const qsizetype endedBefore = ended.count();
        player.playFile(bad);
        // A file that cannot be played fails; one that holds next to nothing simply ends.
        EXPECT_TRUE(waitUntil([&] {
            return failed.count() > failedBefore || ended.count() > endedBefore;
        })) << bad.toStdString();
    }
    EXPECT_FALSE(QFile::exists(scratch.path(QStringLiteral("missing.mp3"))));

    player.playFile(demoSong());
    EXPECT_TRUE(waitUntil([&] { return started.count() > 0; }));
}

TEST(MediaPlayer, PcmOutputWritesMusicNotSilence) {
    ScratchFolder scratch;
    const QString out = scratch.path(QStringLiteral("out.wav"));
    {
        MediaPlayer player(MediaPlayer::Output::PcmFile, out);
        QSignalSpy ended(&player, &MediaPlayer::playbackEnded);
        player.setVolume(100);
        player.playFile(demoSong());
        ASSERT_TRUE(waitUntil([&] { return ended.count() > 0; }, 20000));
    }
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 44 + 44100);
    // 16-bit samples after the header: the root mean square tells music from silence.
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData() + 44);
    const qsizetype count = (bytes.size() - 44) / 2;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    const double rms = std::sqrt(sum / count) / 32768.0;
    EXPECT_GT(rms, 0.05);
}
