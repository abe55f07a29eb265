#include "platform/TagScanner.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

TEST(TagScanner, ThreadsReadAWholeListInOrderAndBadFilesHaveNoTags) {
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
    const QStringList bad = {scratch.path(QStringLiteral("missing.mp3")), pipe, scratch.folder(),
                             scratch.write(QStringLiteral("text.mp3"), "just text")};
    paths += bad;
    TagScanner scanner;
    QSignalSpy finished(&scanner, &TagScanner::finished);
    scanner.start(paths, 2);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 20000));
    EXPECT_EQ(scanner.done(), paths.size());
    ASSERT_EQ(scanner.tags().size(), static_cast<size_t>(paths.size()));
    for (int i = 0; i < 120; ++i) {
        const int expected[] = {1971, 1973, 1977};
        EXPECT_EQ(scanner.tags()[static_cast<size_t>(i)].year, expected[i % 3]) << i;
    }
    EXPECT_EQ(scanner.tags()[120].year, 1977);
    for (size_t i = 121; i < scanner.tags().size(); ++i) {
        EXPECT_TRUE(scanner.tags()[i].title.isEmpty());
        EXPECT_EQ(scanner.tags()[i].year, 0);
    }
}
