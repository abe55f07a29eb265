#include "platform/MediaPlayer.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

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
    spinEventsFor(300); // a measured while: the position must not move in it
    EXPECT_NEAR(player.position(), held, 0.05);

    player.play();
    ASSERT_TRUE(waitUntil([&] { return player.position() > held + 0.2; }));

    player.stop();
    EXPECT_TRUE(waitUntil([&] { return player.isIdle(); }));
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

// Broken files, paths that are not a regular file, and files whose content refers to others:
// none of them sounds, nothing but the song file itself is ever read, nothing is fetched from the
// network, and the next real song plays.
TEST(MediaPlayer, OnlyPlayableRegularFilesSoundAndTheNextSongPlays) {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const QByteArray remote =
        "http://127.0.0.1:" + QByteArray::number(listener.serverPort()) + "/song.mp3";
    ScratchFolder scratch;
    QFile demo(demoSong());
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    ASSERT_TRUE(QDir(scratch.folder()).mkdir(QStringLiteral("folder")));
    ASSERT_TRUE(QFile::copy(demoSong(), scratch.path(QStringLiteral("folder/inside.wav"))));
    const QString pipe = scratch.path(QStringLiteral("pipe.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_FALSE(QFile::exists(scratch.path(QStringLiteral("missing.mp3"))));
    // A header and no sound: it begins and at once ends.
    const QString headerOnly = scratch.write(QStringLiteral("truncated.wav"), demo.read(60));
    const QStringList songs = {
        headerOnly,
        scratch.path(QStringLiteral("missing.mp3")),
        scratch.write(QStringLiteral("notes.mp3"), QByteArray("just some text\n").repeated(50)),
        scratch.write(QStringLiteral("empty.wav"), QByteArray()),
        QString::fromLatin1(remote),
        scratch.path(QStringLiteral("folder")),
        scratch.folder() + '/',
        pipe,
        scratch.write(QStringLiteral("list.mp3"),
                      "#EXTM3U\n" + remote + "\n" + QFile::encodeName(demoSong()) + "\n"),
        scratch.write(QStringLiteral("stream.mp3"),
                      "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" +
                          remote + "\n#EXT-X-ENDLIST\n"),
        scratch.write(QStringLiteral("cut.mp3"), "# mpv EDL v0\n" + remote + "\n"),
        scratch.write(QStringLiteral("sheet.mp3"), "FILE \"" + remote +
                                                       "\" WAVE\n  TRACK 01 AUDIO\n"
                                                       "    INDEX 01 00:00:00\n"),
        scratch.write(QStringLiteral("radio.mp3"),
                      "[playlist]\nFile1=" + remote + "\nNumberOfEntries=1\n"),
    };

    MediaPlayer player(MediaPlayer::Output::Null);
    QSignalSpy failed(&player, &MediaPlayer::playbackFailed);
    QSignalSpy ended(&player, &MediaPlayer::playbackEnded);
    QSignalSpy started(&player, &MediaPlayer::playbackStarted);
    for (const QString& song : songs) {
        SCOPED_TRACE(song.toStdString());
        const qsizetype failedBefore = failed.count();
        const qsizetype endedBefore = ended.count();
        const qsizetype startedBefore = started.count();
        player.playFile(song);
        // A file that cannot be played fails; one that holds next to nothing simply ends.
        EXPECT_TRUE(waitUntil(
            [&] { return failed.count() > failedBefore || ended.count() > endedBefore; }));
        // Idle, the player has nothing left to open: whatever the file named would sound by now.
        ASSERT_TRUE(waitUntil([&] { return player.isIdle(); }));
        EXPECT_EQ(started.count() - startedBefore, song == headerOnly ? 1 : 0)
            << "no song of the folder or the list may sound";
        EXPECT_FALSE(listener.waitForNewConnection(0)) << "something was fetched from the network";
    }

    // The next song plays: a start of its own, after whatever the broken files did.
    const qsizetype startedBefore = started.count();
    player.playFile(demoSong());
    EXPECT_TRUE(waitUntil([&] { return started.count() > startedBefore; }));
}

TEST(MediaPlayer, ASongCanStartSomewhereInside) {
    MediaPlayer player(MediaPlayer::Output::Null);
    QSignalSpy started(&player, &MediaPlayer::playbackStarted);
    // Ode to Joy lasts over 20 seconds.
    player.playFile(demoSong(), 10);
    ASSERT_TRUE(waitUntil([&] { return started.count() > 0; }));
    EXPECT_GT(player.position(), 8.0);
    player.playFile(demoSong());
    ASSERT_TRUE(waitUntil([&] { return started.count() > 1; }));
    EXPECT_LT(player.position(), 2.0) << "without a start the song plays from its beginning";
}
