/*
 * Tests TagScanner and SongFileCache. TagScanner turns a path into a SongFile (kind, length,
 * ReplayGain, measured loudness) and its SongTags. It does this alone through examine or read, or
 * for a whole list through start, which emits finished once. SongFileCache keeps those results,
 * optionally in an SQLite file, so an unchanged file is not read again. Media come from fixtures
 * under VELKORA_TEST_DATA or are made on the spot with ffmpeg, a hand-built ProTracker module and
 * TagLib writes. Results are checked against TagLib's own reading, by their order in the input
 * list, and, through ProgramRun, by how many entries a second scan reuses.
 */
#include "platform/SongFileCache.h"
#include "platform/TagScanner.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <taglib/fileref.h>
#include <taglib/mp4file.h>
#include <taglib/tpropertymap.h>

#include <cmath>
#include <functional>

namespace {

// Fixture files live in the tags subfolder of the folder named by VELKORA_TEST_DATA.
QString fixture(const char* name) {
    return qEnvironmentVariable("VELKORA_TEST_DATA") + QStringLiteral("/tags/") +
           QString::fromLatin1(name);
}

// Three seconds of a tone in the given form, made with ffmpeg; arguments go before the output.
bool makeWithFfmpeg(const QString& output, const QStringList& arguments, double seconds = 3) {
    // A lavfi sine input, then the caller's arguments, then metadata and the output name. An "-i"
    // among the arguments therefore adds a second input, and everything else applies to the
    // output.
    QProcess ffmpeg;
    const QString tone = QStringLiteral("sine=frequency=440:duration=%1").arg(seconds);
    QStringList all = {QStringLiteral("-y"),
                       QStringLiteral("-loglevel"),
                       QStringLiteral("error"),
                       QStringLiteral("-f"),
                       QStringLiteral("lavfi"),
                       QStringLiteral("-i"),
                       tone};
    all += arguments;
    // Every made file carries this artist and title, so tag reading can be checked on files no
    // fixture covers.
    all += {QStringLiteral("-metadata"), QStringLiteral("artist=Probe Band"),
            QStringLiteral("-metadata"), QStringLiteral("title=Probed"), output};
    ffmpeg.start(QStringLiteral("ffmpeg"), all);
    // A timeout and a nonzero exit both count as failure. The command and ffmpeg's error output go
    // into the report, and false lets the caller ASSERT on it.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg " << all.join(QLatin1Char(' ')).toStdString() << ": "
                      << ffmpeg.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// A ProTracker module of one pattern: a square-wave sample played on the first row.
QByteArray trackerModule() {
    // The layout is a 20-byte title, then 31 sample headers of 30 bytes (22 of name, 2 of length
    // in words, finetune, volume, 2 of loop start, 2 of loop length), then song length, restart
    // byte, 128-byte order table, "M.K.", the pattern and the sample data. The title is what the
    // scanner must report as the song's title.
    QByteArray module = QByteArray("Probe Module").leftJustified(20, '\0');
    constexpr int sampleWords = 512;
    for (int sample = 0; sample < 31; ++sample) {
        QByteArray header = QByteArray(sample == 0 ? "square" : "").leftJustified(22, '\0');
        const int words = sample == 0 ? sampleWords : 0;
        // Lengths are big-endian and counted in 2-byte words: 512 words means 1024 bytes of sample
        // data follow the pattern.
        header += char(words >> 8);
        header += char(words & 0xff);
        header += char(0);  // finetune
        header += char(64); // volume
        header += char(0);  // loop start
        header += char(0);
        header += char(0); // loop length: one word, no loop
        header += char(1);
        module += header;
    }
    module += char(1);   // song length: one pattern
    module += char(127); // restart
    // All 128 order entries are zero, so the single song position plays pattern 0.
    module += QByteArray(128, '\0');
    module += "M.K.";
    // One pattern: 64 rows × 4 channels × 4 bytes = 1024 bytes, all zero except the first cell.
    QByteArray pattern(64 * 4 * 4, '\0');
    // Row 0, channel 0: sample 1 at period 428 (C-2).
    pattern[0] = char(0x01);
    // The period is 12 bits: the low nibble of byte 0 (1) above byte 1. 428 is 0x1AC. The sample
    // number is the high nibble of byte 0 above the high nibble of byte 2: 0 and 1, so sample 1.
    // The low nibble of byte 2 and byte 3 are the effect, here none.
    pattern[1] = char(428 & 0xff);
    pattern[2] = char(0x10);
    pattern[3] = char(0);
    module += pattern;
    // Signed 8-bit samples, 16 bytes at +100 and then 16 at -100: a square wave over the 1024
    // bytes.
    for (int i = 0; i < sampleWords * 2; ++i)
        module += char((i / 16) % 2 ? 100 : -100);
    return module;
}

} // namespace

// Every file here is one TagLib cannot read or cannot measure. The scanner must still call each
// one Audio with the right length and, for containers, its tags. A video with no sound must be
// NotAudio.
TEST(TagScanner, WhatTagLibCannotReadThePlayerStillPlaysAndIsASong) {
    ScratchFolder scratch;
    const QString aac = QStringLiteral("aac");
    // "-strict -2" lets ffmpeg write FLAC and Opus into MP4, which it otherwise refuses as
    // experimental. "-rf64 always" forces the RF64 form of WAV even for a short file.
    const struct {
        const char* file;
        QStringList arguments;
    } made[] = {
        {"adts.aac", {QStringLiteral("-c:a"), aac, QStringLiteral("-f"), QStringLiteral("adts")}},
        {"flac.m4a",
         {QStringLiteral("-c:a"), QStringLiteral("flac"), QStringLiteral("-strict"),
          QStringLiteral("-2"), QStringLiteral("-f"), QStringLiteral("mp4")}},
        {"opus.m4a",
         {QStringLiteral("-c:a"), QStringLiteral("libopus"), QStringLiteral("-strict"),
          QStringLiteral("-2"), QStringLiteral("-f"), QStringLiteral("mp4")}},
        {"song.ac3", {QStringLiteral("-c:a"), QStringLiteral("ac3")}},
        {"song.eac3", {QStringLiteral("-c:a"), QStringLiteral("eac3")}},
        {"rf64.wav", {QStringLiteral("-rf64"), QStringLiteral("always")}},
        {"song.3g2", {QStringLiteral("-c:a"), aac}},
    };
    QStringList paths;
    for (const auto& m : made) {
        paths.append(scratch.path(QString::fromLatin1(m.file)));
        ASSERT_TRUE(makeWithFfmpeg(paths.last(), m.arguments)) << m.file;
    }
    // An Ogg file of two streams: a song and its commentary.
    paths.append(scratch.path(QStringLiteral("multiplexed.ogg")));
    {
        const QString other = scratch.path(QStringLiteral("other.ogg"));
        ASSERT_TRUE(makeWithFfmpeg(other, {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}));
        // The other Ogg file becomes a second input. "-map 0 -map 1" keeps both streams in the
        // output, so the file holds two Vorbis streams.
        ASSERT_TRUE(makeWithFfmpeg(
            paths.last(), {QStringLiteral("-i"), other, QStringLiteral("-map"), QStringLiteral("0"),
                           QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-c:a"),
                           QStringLiteral("libvorbis")}));
    }
    paths.append(scratch.write(QStringLiteral("square.mod"), trackerModule()));
    const QString film = scratch.path(QStringLiteral("film.mp4"));
    {
        QProcess ffmpeg;
        // This is made without makeWithFfmpeg, because that helper always adds a sine audio input.
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=duration=1:size=64x64"), QStringLiteral("-c:v"),
                      QStringLiteral("mpeg4"), film});
        ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
    }

    // Counts the files TagLib can open with a nonzero sample rate. At most one may be such, so the
    // scanner's own route really gets tested.
    int tagLibCould = 0;
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const TagLib::FileRef ref(QFile::encodeName(path).constData());
        if (!ref.isNull() && ref.audioProperties() && ref.audioProperties()->sampleRate() > 0)
            ++tagLibCould;
        SongTags tags;
        const SongFile file = TagScanner::examine(path, &tags);
        EXPECT_EQ(file.kind, SongFile::Kind::Audio);
        if (path.endsWith(QLatin1String(".mod"))) {
            // One pattern of 64 rows at speed 6 and 125 beats a minute.
            EXPECT_NEAR(file.lengthMs, 7680, 200);
            EXPECT_EQ(tags.title, QStringLiteral("Probe Module"));
            continue;
        }
        // The tone lasts 3 s, and encoder padding or frame rounding may add or drop up to 150 ms.
        EXPECT_NEAR(file.lengthMs, 3000, 150);
        // Raw streams hold no tags; containers do.
        if (path.endsWith(QLatin1String(".m4a")) || path.endsWith(QLatin1String(".ogg")) ||
            path.endsWith(QLatin1String(".wav"))) {
            EXPECT_EQ(tags.title, QStringLiteral("Probed"));
            EXPECT_EQ(tags.artist, QStringLiteral("Probe Band"));
        }
    }
    // If TagLib could read more than one file, the files would not test what they are meant to.
    EXPECT_LE(tagLibCould, 1) << "the files are ones TagLib cannot read";
    // examine also works without a SongTags to fill.
    EXPECT_EQ(TagScanner::examine(film).kind, SongFile::Kind::NotAudio) << "no audio stream";
}

// An MP3 whose VBR header claims far more frames than the file holds. The scanner must not report
// the claimed length: either it does not know the length (0), or it reports the measured 1.5 s.
TEST(TagScanner, ALengthTheFileCannotHoldIsProbed) {
    // An MP3 whose first frame claims a VBR header of far more frames than the file holds.
    ScratchFolder scratch;
    const QString song = scratch.path(QStringLiteral("liar.mp3"));
    ASSERT_TRUE(makeWithFfmpeg(song,
                               {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                                QStringLiteral("-b:a"), QStringLiteral("32k")},
                               1.5));
    QFile file(song);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // lame writes "Info" in a constant-bitrate header. Renaming it "Xing" makes readers take it as
    // a VBR header and trust its frame count.
    const qsizetype xing =
        bytes.indexOf("Info") >= 0 ? bytes.indexOf("Info") : bytes.indexOf("Xing");
    ASSERT_GT(xing, 0) << "lame writes a header frame";
    // The frame count after the flags: a million.
    bytes.replace(xing, 4, "Xing");
    const char frames[] = {0, 0x0f, 0x42, 0x40};
    // The count is 4 big-endian bytes, 8 after the start of the tag (4 of tag, 4 of flags):
    // 0x000F4240 is 1,000,000.
    bytes.replace(xing + 8, 4, QByteArray(frames, 4));
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    const TagLib::FileRef ref(QFile::encodeName(song).constData());
    ASSERT_FALSE(ref.isNull());
    // 600000 ms is ten minutes, against a real 1.5 s: TagLib takes the forged count at its word.
    ASSERT_GT(ref.audioProperties()->lengthInMilliseconds(), 600000) << "TagLib believes it";
    // libavformat believes the header too: the length is not known, and the song starts at 0.
    const int length = TagScanner::examine(song).lengthMs;
    // A zero length passes because the song then starts at 0. Anything beyond 300 ms from 1.5 s
    // fails, the claimed length above all.
    EXPECT_TRUE(length == 0 || std::abs(length - 1500) < 300) << length;
}

TEST(TagScanner, ReadsArtistTitleYearAndGenreOfEveryFormat) {
    struct Case {
        const char* file;
        const char* artist;
        const char* title;
        int year;
        const char* genre;
    };
    // Each format has its own artist, title, year and genre, so a value taken from the wrong file
    // or the wrong field shows up.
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
        // read gives the tags alone, without the SongFile examine builds.
        const SongTags tags = TagScanner::read(fixture(c.file));
        EXPECT_EQ(tags.artist, QString::fromLatin1(c.artist));
        EXPECT_EQ(tags.title, QString::fromLatin1(c.title));
        EXPECT_EQ(tags.year, c.year);
        EXPECT_EQ(tags.genre, QString::fromLatin1(c.genre));
    }
}

// Songs of a real size, with 200 KB of lyrics in their tags: their tags and stream headers lie far
// beyond the first and last kilobytes of the file. What the scanner reads is what TagLib reads from
// the file by its name.
TEST(TagScanner, ReadsLongSongsWithLargeTagsAsTagLibDoesFromTheFile) {
    ScratchFolder scratch;
    const struct {
        const char* file;
        QStringList arguments;
    } made[] = {
        {"long.mp3", {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}},
        {"long.flac", {QStringLiteral("-c:a"), QStringLiteral("flac")}},
        {"long.ogg", {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}},
        {"long.opus", {QStringLiteral("-c:a"), QStringLiteral("libopus")}},
        {"long.m4a", {QStringLiteral("-c:a"), QStringLiteral("aac")}},
        {"long.wav", {}},
    };
    // 200 KiB of 'l' in the lyrics pushes the tags and, in some formats, the stream headers past
    // the first and last kilobytes of the file.
    const TagLib::String lyrics(std::string(200 * 1024, 'l'));
    for (const auto& m : made) {
        SCOPED_TRACE(m.file);
        const QString path = scratch.path(QString::fromLatin1(m.file));
        ASSERT_TRUE(makeWithFfmpeg(path, m.arguments, 40));
        {
            // The scope saves and closes the TagLib file before the scanner opens it.
            TagLib::FileRef writable(QFile::encodeName(path).constData());
            ASSERT_FALSE(writable.isNull());
            TagLib::PropertyMap properties = writable.file()->properties();
            properties.replace("LYRICS", TagLib::StringList(lyrics));
            // DATE and GENRE are set here because makeWithFfmpeg writes only artist and title. The
            // scanner must turn DATE "1999" into year 1999.
            properties.replace("DATE", TagLib::StringList("1999"));
            properties.replace("GENRE", TagLib::StringList("Ska"));
            writable.file()->setProperties(properties);
            ASSERT_TRUE(writable.save());
        }
        // The file outgrows the lyrics alone, which shows the large tag really was written.
        ASSERT_GT(QFileInfo(path).size(), 200 * 1024);
        // TagLib's fast length reading is what the scanner's length must equal exactly, to the
        // millisecond.
        const TagLib::FileRef ref(QFile::encodeName(path).constData(), true,
                                  TagLib::AudioProperties::Fast);
        ASSERT_FALSE(ref.isNull());
        ASSERT_NE(ref.audioProperties(), nullptr);
        SongTags tags;
        const SongFile file = TagScanner::examine(path, &tags);
        EXPECT_EQ(file.kind, SongFile::Kind::Audio);
        EXPECT_EQ(file.lengthMs, ref.audioProperties()->lengthInMilliseconds());
        EXPECT_NEAR(file.lengthMs, 40000, 500);
        // The title is checked against TagLib's own UTF-8 reading of the same file rather than a
        // literal.
        EXPECT_EQ(tags.title, QString::fromStdString(ref.tag()->title().to8Bit(true)));
        EXPECT_EQ(tags.artist, QStringLiteral("Probe Band"));
        EXPECT_EQ(tags.year, 1999);
        EXPECT_EQ(tags.genre, QStringLiteral("Ska"));
    }
}

TEST(TagScanner, ThreadsReadAWholeListInOrderAndTellWhatKindOfFileEachSongIs) {
    ScratchFolder scratch;
    const QString pipe = scratch.path(QStringLiteral("pipe.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QStringList paths;
    // 40 rounds of three fixtures fill indices 0 to 119, with years cycling 1971, 1973, 1977. The
    // link is 120, the ReplayGain song 121, and the bad paths start at 122.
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
        // Gain is written as text with a " dB" suffix. The scanner must read it as the number
        // -7.25.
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
    // Results come back by position, so each result must sit at the index of its own path whatever
    // order the work finishes in.
    scanner.start(paths, 2);
    // finished must come exactly once, within 20 s.
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 20000));
    // done counts every path, the bad ones included.
    EXPECT_EQ(scanner.done(), paths.size());
    ASSERT_EQ(scanner.tags().size(), static_cast<size_t>(paths.size()));
    ASSERT_EQ(scanner.files().size(), static_cast<size_t>(paths.size()));
    for (int i = 0; i < 120; ++i) {
        const int expected[] = {1971, 1973, 1977};
        EXPECT_EQ(scanner.tags()[static_cast<size_t>(i)].year, expected[i % 3]) << i;
        EXPECT_EQ(scanner.files()[static_cast<size_t>(i)].kind, SongFile::Kind::Audio) << i;
        EXPECT_GT(scanner.files()[static_cast<size_t>(i)].lengthMs, 0) << i;
        // A song with no ReplayGain tag reports NaN, not 0.
        EXPECT_TRUE(std::isnan(scanner.files()[static_cast<size_t>(i)].replayGainDb)) << i;
    }
    EXPECT_EQ(scanner.tags()[120].year, 1977);
    EXPECT_EQ(scanner.files()[120].kind, SongFile::Kind::Audio);
    EXPECT_FLOAT_EQ(scanner.files()[121].replayGainDb, -7.25f);
    EXPECT_FLOAT_EQ(scanner.files()[121].replayGainPeak, 0.891251f);
    for (size_t i = 0; i < std::size(bad); ++i) {
        const size_t song = 122 + i;
        EXPECT_EQ(scanner.files()[song].kind, bad[i].kind) << bad[i].path.toStdString();
        // A bad path still gets an entry in both lists, with an empty title and year 0.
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
    // A missing file is never reused, so a full second scan reuses 4 of the 5 paths.
    paths.append(scratch.path(QStringLiteral("missing.mp3")));
    SongFileCache cache;
    // Every scanner is given the same cache object, which is never opened on a file, so reuse here
    // happens within one run.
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
    // Only the three untouched files are reused. The changed one is read anew and reports the opus
    // title.
    EXPECT_EQ(changed.reused(), 3);
    EXPECT_EQ(changed.tags()[1].title, QStringLiteral("OpusSong"));
}

namespace {

// A scan of these paths with the cache kept in this file, as one run of the program makes it.
struct ProgramRun {
    // Members are destroyed in reverse order, so the scanner goes before the cache it points to.
    // The cache is open on its file before any scan.
    SongFileCache cache;
    TagScanner scanner;
    explicit ProgramRun(const QString& file) { cache.open(file); }
    bool scan(const QStringList& paths) {
        QSignalSpy finished(&scanner, &TagScanner::finished);
        scanner.setCache(&cache);
        scanner.start(paths, 2);
        return waitUntil([&] { return finished.count() == 1; }, 20000);
    }
};

// The file path doubles as the connection name, so each call opens a connection of its own. Once a
// statement fails, the && skips the rest and false is returned.
bool execute(const QString& file, const QStringList& statements) {
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), file);
        db.setDatabaseName(file);
        ok = db.open();
        for (const QString& statement : statements)
            ok = ok && QSqlQuery(db).exec(statement);
        // The inner scope ends every QSqlDatabase handle before removeDatabase, which Qt expects
        // when a connection is removed.
        db.close();
    }
    QSqlDatabase::removeDatabase(file);
    return ok;
}

} // namespace

TEST(SongFileCache, WhatWasReadAndMeasuredIsKeptBetweenRuns) {
    ScratchFolder scratch;
    QStringList paths;
    for (const char* name : {"id3v2.mp3", "song.flac", "vorbis.ogg", "song.wav"}) {
        paths.append(scratch.path(QString::fromLatin1(name)));
        ASSERT_TRUE(QFile::copy(fixture(name), paths.last()));
    }
    // The cache file sits in a folder that does not exist yet, so the first run must create it for
    // the second run to find anything.
    const QString file = scratch.path(QStringLiteral("cache/library.sqlite"));
    {
        ProgramRun first(file);
        ASSERT_TRUE(first.scan(paths));
        EXPECT_EQ(first.scanner.reused(), 0);
        EXPECT_FALSE(first.cache.wasSetAside()) << "a new file is no damaged one";
        // Loudness is stored under the encoded name of paths[2], the Ogg file. The second run must
        // hand it back in measuredLoudness and measuredPeak.
        first.cache.storeLoudness(QFile::encodeName(paths[2]), -23.5f, 0.5f);
    } // written as the program ends
    {
        ProgramRun second(file);
        ASSERT_TRUE(second.scan(paths));
        EXPECT_EQ(second.scanner.reused(), 4) << "nothing read again";
        EXPECT_EQ(second.scanner.tags()[1].title, QStringLiteral("FlacSong"));
        EXPECT_EQ(second.scanner.tags()[0].year, 1971);
        // This is song.wav's length, taken from the cache, since nothing was read again.
        EXPECT_NEAR(second.scanner.files()[3].lengthMs, 1200, 50);
        EXPECT_FLOAT_EQ(second.scanner.files()[2].measuredLoudness, -23.5f);
        EXPECT_FLOAT_EQ(second.scanner.files()[2].measuredPeak, 0.5f);
        EXPECT_TRUE(std::isnan(second.scanner.files()[1].measuredLoudness)) << "never measured";
        EXPECT_TRUE(std::isnan(second.scanner.files()[1].replayGainDb));
    }
    // Not seen for a year: dropped, and read again.
    ASSERT_TRUE(execute(file, {QStringLiteral("UPDATE songs SET seen = seen - 366 WHERE "
                                              "CAST(path AS TEXT) LIKE '%.flac'")}));
    ProgramRun third(file);
    ASSERT_TRUE(third.scan(paths));
    EXPECT_EQ(third.scanner.reused(), 3);
}

TEST(SongFileCache, AnUnusableFileIsSetAsideAndBuiltAnew) {
    ScratchFolder scratch;
    const QStringList paths = {fixture("id3v2.mp3"), fixture("song.flac")};
    const QString file = scratch.path(QStringLiteral("library.sqlite"));
    const auto writeFile = [&](const QByteArray& bytes) {
        scratch.write(QStringLiteral("library.sqlite"), bytes);
    };
    // Each case leaves at the cache's path a file the cache cannot use. The run must set it aside
    // as ".old", byte for byte, and build a new one that the next run reuses.
    const struct {
        const char* label;
        std::function<bool()> make;
    } cases[] = {
        {"damaged",
         [&] {
             // SQLite's header string followed by filler where the rest of the database header
             // should be.
             writeFile(bytesOf("SQLite format 3\0") + QByteArray(4080, '\x5a'));
             return true;
         }},
        {"not a database",
         [&] {
             writeFile("a text file that happens to have this name\n");
             return true;
         }},
        {"another program's",
         [&] {
             // Removing the file first makes execute create a fresh database instead of adding a
             // table to the previous case's file.
             QFile::remove(file);
             return execute(file, {QStringLiteral("CREATE TABLE mine (x)"),
                                   QStringLiteral("INSERT INTO mine VALUES (1)")});
         }},
        {"a newer version's",
         [&] {
             QFile::remove(file);
             {
                 ProgramRun made(file);
                 if (!made.scan(paths))
                     return false;
             }
             // A file the program itself made, whose user_version is then raised to 2. The cache
             // must not use it as its own.
             return execute(file, {QStringLiteral("PRAGMA user_version = 2")});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(c.make());
        // The file as it was before the run, to compare with what is set aside.
        const QByteArray before = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        {
            ProgramRun run(file);
            ASSERT_TRUE(run.scan(paths)) << "the quiz never waits for a broken cache";
            EXPECT_TRUE(run.cache.wasSetAside());
            EXPECT_EQ(run.scanner.files()[0].kind, SongFile::Kind::Audio);
            EXPECT_EQ(run.scanner.tags()[1].title, QStringLiteral("FlacSong"));
        }
        QFile aside(file + QStringLiteral(".old"));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), before) << "kept aside as it was";
        // Reopened, the newly built file is usable: it is not set aside, and both songs are
        // reused.
        ProgramRun again(file);
        ASSERT_TRUE(again.scan(paths));
        EXPECT_FALSE(again.cache.wasSetAside());
        EXPECT_EQ(again.scanner.reused(), 2) << "built anew";
    }
}

TEST(TagScanner, ReplayGainIsReadFromEveryKindOfTag) {
    ScratchFolder scratch;
    for (const char* name :
         {"id3v2.mp3", "song.flac", "vorbis.ogg", "song.opus", "song.m4a", "song.wav"}) {
        SCOPED_TRACE(name);
        const QString copy = scratch.path(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::copy(fixture(name), copy));
        // QFile::copy keeps the fixture's permissions. Owner write lets TagLib save the copy.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_TRUE(std::isnan(TagScanner::examine(copy).replayGainDb)) << "untagged";
        {
            TagLib::FileRef file(QFile::encodeName(copy).constData());
            // MP4 is written through free-form items. The gain name is lowercase and the peak name
            // uppercase, so the scanner must match the names whatever their case.
            if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file.file())) {
                // Free-form items, which TagLib's property map leaves out.
                mp4->tag()->setItem("----:com.apple.iTunes:replaygain_track_gain",
                                    TagLib::StringList("+3.10 dB"));
                mp4->tag()->setItem("----:com.apple.iTunes:REPLAYGAIN_TRACK_PEAK",
                                    TagLib::StringList("0.707000"));
            } else {
                TagLib::PropertyMap properties = file.file()->properties();
                properties.replace("REPLAYGAIN_TRACK_GAIN", TagLib::StringList("+3.10 dB"));
                properties.replace("REPLAYGAIN_TRACK_PEAK", TagLib::StringList("0.707000"));
                file.file()->setProperties(properties);
            }
            ASSERT_TRUE(file.save());
        }
        const SongFile file = TagScanner::examine(copy);
        // "+3.10 dB" must come out as 3.1, the plus sign and the unit dropped. The same values
        // must be read from every tag kind.
        EXPECT_FLOAT_EQ(file.replayGainDb, 3.1f);
        EXPECT_FLOAT_EQ(file.replayGainPeak, 0.707f);
    }
}
