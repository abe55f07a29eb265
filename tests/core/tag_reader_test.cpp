/*
 * Tests reading ID3v1 tags. parseId3v1 is checked on trailers built by id3v1Trailer, readId3v1 on
 * files written to a ScratchFolder, and GameModel::readSongTag, which keeps the last tag it found.
 * A named pipe and a folder must give no tag, and the pipe must not block the read.
 */
#include "core/GameModel.h"
#include "core/GameState.h"
#include "core/Id3v1Tag.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

TEST(Id3v1Tag, FieldsAreStrippedOfBlanksThenCutAtTheFirstNul) {
    struct Case {
        const char* label;
        QByteArray title;
        char padding;
        QString expected;
    };
    // Blanks are stripped from both ends before a field is cut at its first NUL, so blanks ahead
    // of a NUL survive; the bytes are read as Latin-1.
    const Case cases[] = {
        {"NUL padding", "Song", '\0', QStringLiteral("Song")},
        {"blank padding", "Song", ' ', QStringLiteral("Song")},
        {"leading blanks", "  Song", '\0', QStringLiteral("Song")},
        {"blanks before a NUL stay", QByteArray("Song  \0\0", 8), '\0', QStringLiteral("Song  ")},
        {"Latin-1 text", "Caf\xE9", ' ', QStringLiteral("Caf\u00e9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto tag =
            parseId3v1(id3v1Trailer(c.title, "Band", "Album", "1999", "Nice", c.padding));
        ASSERT_TRUE(tag.has_value());
        EXPECT_EQ(tag->title, c.expected);
        EXPECT_EQ(tag->artist, QStringLiteral("Band"));
        EXPECT_EQ(tag->year, QStringLiteral("1999"));
    }
}

TEST(Id3v1Tag, CommentWithTrackNumberYieldsTextBeforeTheNul) {
    QByteArray comment("Good one", 8);
    // ID3v1.1 layout: 28 bytes of comment, a zero byte, then track number 7; only the text before
    // the zero is the comment.
    comment = comment.leftJustified(28, '\0') + QByteArray("\0\x07", 2);
    const auto tag = parseId3v1(id3v1Trailer("T", "A", "B", "2000", comment, ' '));
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->comment, QStringLiteral("Good one"));
}

TEST(Id3v1Tag, LowerCaseMarkerIsNoTag) {
    // The marker must be upper-case TAG.
    EXPECT_FALSE(parseId3v1(id3v1Trailer("T", "A", "B", "2000", "C", ' ', "tag")).has_value());
}

TEST(Id3v1Tag, ReadsOnlyTheLast128Bytes) {
    ScratchFolder scratch;
    const QByteArray frames(5000, '\xFF');
    // A version 2 tag at the start is not looked at.
    const QString file =
        scratch.write(QStringLiteral("song.mp3"),
                      "ID3" + frames + id3v1Trailer("Title", "Artist", "Album", "2001", "C"));
    const auto tag = readId3v1(file);
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->title, QStringLiteral("Title"));
    EXPECT_EQ(tag->album, QStringLiteral("Album"));
    // 127 bytes is one short of a trailer, and an empty file has none.
    EXPECT_FALSE(
        readId3v1(scratch.write(QStringLiteral("short.mp3"), QByteArray(127, 'x'))).has_value());
    EXPECT_FALSE(readId3v1(scratch.write(QStringLiteral("empty.mp3"), QByteArray())).has_value());
    // Makes sure the missing file really is missing before reading it.
    ASSERT_FALSE(QFile::exists(scratch.path(QStringLiteral("missing.mp3"))));
    EXPECT_FALSE(readId3v1(scratch.path(QStringLiteral("missing.mp3"))).has_value());
}

TEST(Id3v1Tag, TagFieldsKeepThePreviousSongsValuesWhenTheFileHasNoTag) {
    GameState state;
    RecordingPlayer player;
    GameModel model(state, player);
    ScratchFolder scratch;

    state.currentSong = scratch.write(QStringLiteral("tagged.mp3"),
                                      QByteArray(300, '\0') +
                                          id3v1Trailer("Song", "Band", "LP", "1980", "Hi", ' '));
    model.readSongTag();
    EXPECT_EQ(model.tag().title, QStringLiteral("Song"));
    EXPECT_EQ(model.tag().artist, QStringLiteral("Band"));
    EXPECT_EQ(model.tag().album, QStringLiteral("LP"));
    EXPECT_EQ(model.tag().year, QStringLiteral("1980"));
    EXPECT_EQ(model.tag().comment, QStringLiteral("Hi"));

    // A file with no trailer, one too short to hold one, and a missing file each leave the
    // previous song's fields in place.
    for (const QString& next : {scratch.write(QStringLiteral("plain.mp3"), QByteArray(300, '\1')),
                                scratch.write(QStringLiteral("tiny.mp3"), QByteArray(10, 'x')),
                                scratch.path(QStringLiteral("gone.mp3"))}) {
        state.currentSong = next;
        model.readSongTag();
        EXPECT_EQ(model.tag().title, QStringLiteral("Song"));
        EXPECT_EQ(model.tag().comment, QStringLiteral("Hi"));
    }
}

TEST(Id3v1Tag, ANamedPipeOrAFolderIsNeverReadAndNeverBlocks) {
    ScratchFolder scratch;
    const QString pipe = scratch.path(QStringLiteral("pipe.mp3"));
    // Opening a FIFO for reading blocks until a writer appears, so the read runs on its own thread
    // with a five-second limit.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    auto reading = std::async(std::launch::async, [&] { return readId3v1(pipe); });
    const bool finished = reading.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // Opening the write end without blocking lets a reader stuck in open return, so the future's
    // wait when it is destroyed cannot hang the test run.
    if (!finished) {
        // Let the blocked reader go before failing.
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        ::close(fd);
    }
    ASSERT_TRUE(finished) << "reading the tag of a named pipe blocked";
    EXPECT_FALSE(reading.get().has_value());
    // A folder gives no tag either.
    EXPECT_FALSE(readId3v1(scratch.folder()).has_value());
}
