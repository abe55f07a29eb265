#include "platform/SongFileCache.h"
#include "platform/TagScanner.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <cmath>

namespace {

QString fixture(const char* name) {
    return qEnvironmentVariable("VELKORA_TEST_DATA") + QStringLiteral("/tags/") +
           QString::fromLatin1(name);
}

} // namespace

TEST(TagScanner, ReadsArtistTitleYearAndGenreOfEveryFormat) {
    struct Case {
        const char* file;
        const char* artist;
        const char* title;
        int year;
        const char* genre;
    };
    const Case cases[] = {
        {"id3v2.mp3", "MP3Two", "Id3v2Song", 1971, "Rock"},
        {"id3v1.mp3", "MP3One", "Id3v1Song", 1972, "Jazz"},
        {"song.flac", "FlacBand", "FlacSong", 1973, "Blues"},
        {"vorbis.ogg", "OggBand", "VorbisSong", 1974, "Folk"},
        {"song.opus", "OpusBand", "OpusSong", 1975, "Soul"},
        {"song.m4a", "AacBand", "M4aSong", 1976, "Funk"},
        {"song.wav", "WavBand", "WavSong", 1977, "Disco"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const SongTags tags = TagScanner::read(fixture(c.file));
        EXPECT_EQ(tags.artist, QString::fromLatin1(c.artist));
        EXPECT_EQ(tags.title, QString::fromLatin1(c.title));
        EXPECT_EQ(tags.year, c.year);
        EXPECT_EQ(tags.genre, QString::fromLatin1(c.genre));
    }
}

TEST(TagScanner, ThreadsReadAWholeListInOrderAndTellWhatKindOfFileEachSongIs) {
    ScratchFolder scratch;
    const QString pipe = scratch.path(QStringLiteral("pipe.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QStringList paths;
    for (int round = 0; round < 40; ++round) {
        for (const char* name : {"id3v2.mp3", "song.flac", "song.wav"})
            paths.append(fixture(name));
    }
    const QString link = scratch.path(QStringLiteral("link.wav"));
    ASSERT_TRUE(QFile::link(fixture("song.wav"), link));
    paths.append(link); // a link to a song is the song
    // A song tagged by a ReplayGain tool.
    const QString gained = scratch.path(QStringLiteral("gained.flac"));
    ASSERT_TRUE(QFile::copy(fixture("song.flac"), gained));
    {
        TagLib::FileRef file(QFile::encodeName(gained).constData());
        TagLib::PropertyMap properties = file.file()->properties();
        properties.replace("REPLAYGAIN_TRACK_GAIN", TagLib::StringList("-7.25 dB"));
        properties.replace("REPLAYGAIN_TRACK_PEAK", TagLib::StringList("0.891251"));
        file.file()->setProperties(properties);
        ASSERT_TRUE(file.save());
    }
    paths.append(gained);
    const struct {
        QString path;
        SongFile::Kind kind;
    } bad[] = {
        {scratch.path(QStringLiteral("missing.mp3")), SongFile::Kind::NotFound},
        {QStringLiteral("http://radio.invalid/stream.mp3"), SongFile::Kind::NotFound},
        {pipe, SongFile::Kind::NotAudio},
        {scratch.folder(), SongFile::Kind::NotAudio},
        {scratch.write(QStringLiteral("cover.jpg"), "not a picture either"),
         SongFile::Kind::NotAudio},
        {scratch.write(QStringLiteral("list.m3u"), "#EXTM3U\n"), SongFile::Kind::NotAudio},
        {scratch.write(QStringLiteral("damaged.mp3"), "just text"), SongFile::Kind::Unreadable},
    };
    for (const auto& b : bad)
        paths.append(b.path);
    TagScanner scanner;
    QSignalSpy finished(&scanner, &TagScanner::finished);
    scanner.start(paths, 2);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 20000));
    EXPECT_EQ(scanner.done(), paths.size());
    ASSERT_EQ(scanner.tags().size(), static_cast<size_t>(paths.size()));
    ASSERT_EQ(scanner.files().size(), static_cast<size_t>(paths.size()));
    for (int i = 0; i < 120; ++i) {
        const int expected[] = {1971, 1973, 1977};
        EXPECT_EQ(scanner.tags()[static_cast<size_t>(i)].year, expected[i % 3]) << i;
        EXPECT_EQ(scanner.files()[static_cast<size_t>(i)].kind, SongFile::Kind::Audio) << i;
        EXPECT_GT(scanner.files()[static_cast<size_t>(i)].lengthMs, 0) << i;
        EXPECT_TRUE(std::isnan(scanner.files()[static_cast<size_t>(i)].replayGainDb)) << i;
    }
    EXPECT_EQ(scanner.tags()[120].year, 1977);
    EXPECT_EQ(scanner.files()[120].kind, SongFile::Kind::Audio);
    EXPECT_FLOAT_EQ(scanner.files()[121].replayGainDb, -7.25f);
    EXPECT_FLOAT_EQ(scanner.files()[121].replayGainPeak, 0.891251f);
    for (size_t i = 0; i < std::size(bad); ++i) {
        const size_t song = 122 + i;
        EXPECT_EQ(scanner.files()[song].kind, bad[i].kind) << bad[i].path.toStdString();
        EXPECT_TRUE(scanner.tags()[song].title.isEmpty());
        EXPECT_EQ(scanner.tags()[song].year, 0);
    }
}

TEST(TagScanner, AFileReadBeforeAndUnchangedIsNotReadAgain) {
    ScratchFolder scratch;
    QStringList paths;
    for (const char* name : {"id3v2.mp3", "song.flac", "vorbis.ogg", "song.wav"}) {
        const QString copy = scratch.path(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::copy(fixture(name), copy));
        paths.append(copy);
    }
    paths.append(scratch.path(QStringLiteral("missing.mp3")));
    SongFileCache cache;
    const auto scan = [&](TagScanner& scanner) {
        QSignalSpy finished(&scanner, &TagScanner::finished);
        scanner.setCache(&cache);
        scanner.start(paths, 2);
        return waitUntil([&] { return finished.count() == 1; }, 20000);
    };
    TagScanner first;
    ASSERT_TRUE(scan(first));
    EXPECT_EQ(first.reused(), 0);
    const std::vector<SongTags> firstTags = first.tags();

    TagScanner again;
    ASSERT_TRUE(scan(again));
    EXPECT_EQ(again.reused(), 4) << "every song found, none read again";
    ASSERT_EQ(again.tags().size(), firstTags.size());
    for (size_t i = 0; i < firstTags.size(); ++i) {
        EXPECT_EQ(again.tags()[i].title, firstTags[i].title) << i;
        EXPECT_EQ(again.files()[i].kind, first.files()[i].kind) << i;
    }

    // A song replaced by another file is read anew.
    ASSERT_TRUE(QFile::remove(paths[1]));
    ASSERT_TRUE(QFile::copy(fixture("song.opus"), paths[1]));
    TagScanner changed;
    ASSERT_TRUE(scan(changed));
    EXPECT_EQ(changed.reused(), 3);
    EXPECT_EQ(changed.tags()[1].title, QStringLiteral("OpusSong"));
}
