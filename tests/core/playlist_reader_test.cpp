/*
 * Tests the playlist reader in two layers. playlist::parse and parseBytes turn M3U text plus a
 * folder into parallel lists of song names and paths, with an outcome saying why a list was
 * refused. loadPlaylist reads a file from disk, tells M3U, PLS and XSPF apart by content, and
 * replaces the caller's lists only when it succeeds. Parser cases run against a Windows-style
 * folder and a POSIX-style folder, because the folder's style picks how paths resolve. The file
 * tests write real files into a scratch folder, including one rewritten by a second thread during
 * loads, a sparse five-gigabyte file and a named pipe.
 */
#include "core/PlaylistLoading.h"
#include "core/PlaylistParser.h"
#include "tests/support/TestFiles.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using playlist::Outcome;

namespace {

// One parser case: the text, the folder with its trailing separator, the expected outcome, and the
// names and paths in list order, which are checked only when the outcome is Loaded.
struct ParseCase {
    const char* label;
    QString text;
    QString folder;
    Outcome outcome;
    QStringList names;
    QStringList paths;
};

// The backslash folder goes with the Windows resolution cases and the slash folder with the POSIX
// ones. Each ends in its separator, so a relative x.mp3 becomes D:\lists\x.mp3.
const QString winFolder = QStringLiteral("D:\\lists\\");
const QString posixFolder = QStringLiteral("/home/quiz/lists/");

// Only CR LF and LF end a line. A lone CR stays inside its line, and a last line without a break
// is dropped. That is why the unterminated one-song list is too short and an unterminated final
// EXTINF adds nothing.
std::vector<ParseCase> parseCases() {
    // A name is the trimmed text after the first comma of the EXTINF nearest above the path. When
    // that is missing or blank, the name is the last segment of the file or address minus its last
    // extension, or the whole segment if it has no dot or starts with one. On Windows a relative
    // path is joined to the folder unresolved, a leading backslash goes to the folder's drive, and
    // UNC and other drives stay as written. On POSIX, backslashes become slashes and dot segments
    // resolve, while UNC and drive paths stay.
    return {
        {"one song with final line break",
         "#EXTM3U\r\n#EXTINF:123,Artist - Title\r\nx.mp3\r\n",
         winFolder,
         Outcome::Loaded,
         {"Artist - Title"},
         {"D:\\lists\\x.mp3"}},
        {"one song without final line break is three lines",
         "#EXTM3U\r\n#EXTINF:123,Artist - Title\r\nx.mp3",
         winFolder,
         Outcome::TooFewLines,
         {},
         {}},
        {"LF line ends count as line ends",
         "#EXTM3U\n#EXTINF:1,A - B\nx.mp3\n",
         winFolder,
         Outcome::Loaded,
         {"A - B"},
         {"D:\\lists\\x.mp3"}},
        {"lone CR stays inside the line",
         "#EXTM3U\r#EXTINF:1,A\rx.mp3\r",
         winFolder,
         Outcome::TooFewLines,
         {},
         {}},
        {"a lower-case header is a comment",
         "#extm3u\r\nx.mp3\r\ny.mp3\r\n",
         winFolder,
         Outcome::Loaded,
         {"x", "y"},
         {"D:\\lists\\x.mp3", "D:\\lists\\y.mp3"}},
        {"a header with a trailing blank is a comment",
         "#EXTM3U \r\nx.mp3\r\ny.mp3\r\n",
         winFolder,
         Outcome::Loaded,
         {"x", "y"},
         {"D:\\lists\\x.mp3", "D:\\lists\\y.mp3"}},
        {"no header: a plain list of paths",
         "a.mp3\nsub/b.flac\n\n../c.ogg\n",
         posixFolder,
         Outcome::Loaded,
         {"a", "b", "c"},
         {"/home/quiz/lists/a.mp3", "/home/quiz/lists/sub/b.flac", "/home/quiz/c.ogg"}},
        {"comments and directives of real players are neither songs nor names",
         "#EXTM3U\n#PLAYLIST:Party\n# a comment, with a comma\n#EXTINF:10,Artist - One\n"
         "#EXTALB:Album, Vol. 1\n#EXTART:Artist\n#EXTGENRE:Pop\n#EXTVLCOPT:start-time=3\n"
         "one.mp3\n#EXTGRP:Group\n#EXT-X-TARGETDURATION:10\n  # indented comment\ntwo.mp3\n",
         posixFolder,
         Outcome::Loaded,
         {"Artist - One", "two"},
         {"/home/quiz/lists/one.mp3", "/home/quiz/lists/two.mp3"}},
        {"an indented EXTINF names its song",
         "#EXTM3U\n  \t#EXTINF:1,Indented\na.mp3\n\t#EXTINF:2,Tabbed\nb.mp3\n",
         posixFolder,
         Outcome::Loaded,
         {"Indented", "Tabbed"},
         {"/home/quiz/lists/a.mp3", "/home/quiz/lists/b.mp3"}},
        {"an EXTINF without comma or with a blank title names nothing",
         "#EXTM3U\n#EXTINF:200\nBand - Song.mp3\n#EXTINF:1,   \nb.mp3\n#EXTINF:1,\nc.mp3\n",
         posixFolder,
         Outcome::Loaded,
         {"Band - Song", "b", "c"},
         {"/home/quiz/lists/Band - Song.mp3", "/home/quiz/lists/b.mp3", "/home/quiz/lists/c.mp3"}},
        {"web addresses stay as written",
         "#EXTM3U\nhttps://radio.example/live.mp3\n#EXTINF:1,Stream\nrtsp://h/s\n"
         "mms://h/x.wma\n",
         posixFolder,
         Outcome::Loaded,
         {"live", "Stream", "x"},
         {"https://radio.example/live.mp3", "rtsp://h/s", "mms://h/x.wma"}},
        {"dot segments are resolved",
         "./a.mp3\nsub/../a.mp3\n/music/./x/../b.mp3\n/music/.hidden/c.mp3\n",
         posixFolder,
         Outcome::Loaded,
         {"a", "a", "b", "c"},
         {"/home/quiz/lists/a.mp3", "/home/quiz/lists/a.mp3", "/music/b.mp3",
          "/music/.hidden/c.mp3"}},
        {"only the first comma counts",
         "#EXTM3U\r\n#EXTINF:200,Band - Song, Live\r\na.mp3\r\n",
         winFolder,
         Outcome::Loaded,
         {"Band - Song, Live"},
         {"D:\\lists\\a.mp3"}},
        {"names from file names, empty lines skipped",
         "#EXTM3U\r\nC:\\mp3\\Band - Song.mp3\r\n\r\nC:\\mp3\\a.b.mp3\r\n",
         winFolder,
         Outcome::Loaded,
         {"Band - Song", "a.b"},
         {"C:\\mp3\\Band - Song.mp3", "C:\\mp3\\a.b.mp3"}},
        {"empty line after EXTINF is the song's path",
         "#EXTM3U\r\n#EXTINF:1,Empty\r\n\r\n",
         winFolder,
         Outcome::Loaded,
         {"Empty"},
         {"D:\\lists\\"}},
        {"windows resolution rules",
         "#EXTM3U\r\nx.mp3\r\n..\\x.mp3\r\n\\x.mp3\r\n\\\\server\\share\\x.mp3\r\nE:\\x.mp3\r\n",
         winFolder,
         Outcome::Loaded,
         {"x", "x", "x", "x", "x"},
         {"D:\\lists\\x.mp3", "D:\\lists\\..\\x.mp3", "D:\\x.mp3", "\\\\server\\share\\x.mp3",
          "E:\\x.mp3"}},
        {"posix resolution rules",
         "#EXTM3U\r\nmusic\\x.mp3\r\n/abs/"
         "x.mp3\r\n\\root\\x.mp3\r\n\\\\server\\x.mp3\r\nE:\\x.mp3\r\nsub/y.mp3\r\n",
         posixFolder,
         Outcome::Loaded,
         {"x", "x", "x", "x", "x", "y"},
         {"/home/quiz/lists/music/x.mp3", "/abs/x.mp3", "/root/x.mp3", "\\\\server\\x.mp3",
          "E:\\x.mp3", "/home/quiz/lists/sub/y.mp3"}},
        {"a file name without a dot is the name whole",
         "#EXTM3U\r\nC:\\mp3\\README\r\nx.mp3\r\n.hidden\r\n",
         winFolder,
         Outcome::Loaded,
         {"README", "x", ".hidden"},
         {"C:\\mp3\\README", "D:\\lists\\x.mp3", "D:\\lists\\.hidden"}},
        {"no path line at all", "#EXTM3U\r\n\r\n\r\n\r\n", winFolder, Outcome::NoSongs, {}, {}},
        {"EXTINF ending the file without line break takes no entry",
         "#EXTM3U\r\na.mp3\r\n\r\n#EXTINF:1,Lonely",
         winFolder,
         Outcome::Loaded,
         {"a"},
         {"D:\\lists\\a.mp3"}},
        {"two EXTINF lines in a row: the path keeps the nearer name",
         "#EXTM3U\r\n#EXTINF:1,First\r\n#EXTINF:2,Second\r\na.mp3\r\n#EXTINF:3,Third\r\nb.mp3\r\n#"
         "EXTINF:4,Last",
         winFolder,
         Outcome::Loaded,
         {"Second", "Third"},
         {"D:\\lists\\a.mp3", "D:\\lists\\b.mp3"}},
        {"file URIs of Linux players are local paths, percent-decoded",
         "#EXTM3U\n#EXTINF:1,Time\nfile:///home/ann/My%20Music/09%20-%20Time.ogg\n"
         "file://localhost/music/Caf%C3%A9%20Song.flac\nFILE:///x/%25.mp3\n",
         posixFolder,
         Outcome::Loaded,
         {"Time", "Caf\u00e9 Song", "%"},
         {"/home/ann/My Music/09 - Time.ogg", "/music/Caf\u00e9 Song.flac", "/x/%.mp3"}},
        {"file URIs of another host and other schemes are never local paths",
         "#EXTM3U\n#EXTINF:1,A\nfile://server/share/a.mp3\n#EXTINF:1,B\nhttp://h/b.mp3\n",
         posixFolder,
         Outcome::Loaded,
         {"A", "B"},
         {"file://server/share/a.mp3", "http://h/b.mp3"}},
    };
}

} // namespace

// For a loaded case it also checks that both lists have the same length and that no name is a raw
// EXTINF line still holding its comma, which would mean the title was never split off.
TEST(PlaylistParser, CasesGiveTheirListsOrRefusal) {
    for (const ParseCase& c : parseCases()) {
        SCOPED_TRACE(c.label);
        const playlist::Result result = playlist::parse(c.text, c.folder);
        EXPECT_EQ(result.outcome, c.outcome);
        if (c.outcome != Outcome::Loaded)
            continue;
        EXPECT_EQ(result.names, c.names);
        EXPECT_EQ(result.paths, c.paths);
        EXPECT_EQ(result.names.size(), result.paths.size());
        for (const QString& name : result.names)
            EXPECT_FALSE(name.startsWith(QLatin1String("#EXTINF:")) &&
                         name.contains(QLatin1Char(',')));
    }
}

// namedByList is true only where a non-blank EXTINF title named the path. A blank title, a
// title-less EXTINF and no EXTINF all fall back to the file name and give false, while an address
// can be named like any path.
TEST(PlaylistParser, OnlyARealTitleNamesASong) {
    const playlist::Result result = playlist::parse(
        "#EXTM3U\n#EXTINF:1,Named\na.mp3\n#EXTINF:1, \nb.mp3\n#EXTINF:1\nc.mp3\nd.mp3\n"
        "#EXTINF:1,Address\nhttp://h/e\n",
        posixFolder);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.namedByList, (QList<bool>{true, false, false, false, true}));
}

TEST(PlaylistParser, WebAddressesAreKnownByTheirScheme) {
    for (const char* address :
         {"http://h/a.mp3", "HTTPS://h/a", "rtsp://h", "smb://server/x.mp3", "a+b.c-d://x"})
        EXPECT_TRUE(playlist::isWebAddress(QString::fromLatin1(address))) << address;
    for (const char* path : {"/music/a.mp3", "file:///music/a.mp3", "C:\\a.mp3", "a.mp3",
                             "1http://x", "/x/http://y", "http:/x", "://x"})
        EXPECT_FALSE(playlist::isWebAddress(QString::fromLatin1(path))) << path;
}

// The second text holds a Latin-1 é that is not valid UTF-8, so the two texts decode differently.
// The path must still come out the same from both, keeping the folder's own backslash and turning
// only the playlist's into a slash.
TEST(PlaylistParser, ABackslashInAPosixFolderStaysInPlaceWhateverTheEncoding) {
    const QString folder = QStringLiteral("/home/quiz/a\\b/");
    const QByteArray ascii = "#EXTM3U\r\n#EXTINF:1,A\r\nsub\\x.mp3\r\n";
    const QByteArray latin = "#EXTM3U\r\n#EXTINF:1,Beyonc\xE9\r\nsub\\x.mp3\r\n";
    const playlist::Result fromAscii = playlist::parseBytes(ascii, folder);
    const playlist::Result fromLatin = playlist::parseBytes(latin, folder);
    EXPECT_EQ(fromAscii.paths, QStringList{QStringLiteral("/home/quiz/a\\b/sub/x.mp3")});
    EXPECT_EQ(fromLatin.paths, fromAscii.paths);
}

// The folder keeps its final separator of either kind. A bare file name has no folder and gives an
// empty string.
TEST(PlaylistParser, FolderEndsAtTheLastSeparatorOfEitherKind) {
    EXPECT_EQ(playlist::folderOf(QStringLiteral("D:\\lists\\quiz.m3u")),
              QStringLiteral("D:\\lists\\"));
    EXPECT_EQ(playlist::folderOf(QStringLiteral("/home/q/quiz.m3u")), QStringLiteral("/home/q/"));
    EXPECT_EQ(playlist::folderOf(QStringLiteral("quiz.m3u")), QString());
}

// maximumEntries songs load. One more gives TooManySongs, whose report ends with that outcome's
// number.
TEST(PlaylistParser, MoreThan32767EntriesFail) {
    QString text = QStringLiteral("#EXTM3U\n");
    for (int i = 0; i < playlist::maximumEntries; ++i)
        text += QStringLiteral("s%1.mp3\n").arg(i);
    EXPECT_TRUE(playlist::parse(text, posixFolder).ok());
    text += QStringLiteral("one-too-many.mp3\n");
    const playlist::Result result = playlist::parse(text, posixFolder);
    EXPECT_EQ(result.outcome, Outcome::TooManySongs);
    EXPECT_TRUE(result.report().endsWith(QStringLiteral(" Number: 6")));
}

// A large list is read in two halves at once: wherever its middle falls (between a name and its
// song, among comments, after a blank line), it lists what one reading from the top lists.
TEST(PlaylistParser, ALargeListReadsTheSameWhereverItsMiddleFalls) {
    // Over 320 KiB of entries in five repeating shapes. They are: a name and a path; a name,
    // comments, then a tab-indented path; blank lines and a path named by its file; two EXTINF
    // lines, the nearer one indented and ended by CR LF; and a blank title followed by a group
    // line.
    QByteArray body;
    QStringList paths;
    QStringList names;
    QList<bool> named;
    for (int i = 0; body.size() < 320 * 1024; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QString path = posixFolder + QStringLiteral("song %1.mp3").arg(i);
        switch (i % 5) {
        case 0:
            body += "#EXTINF:1,Name " + n + "\nsong " + n + ".mp3\n";
            names << QStringLiteral("Name %1").arg(i);
            break;
        case 1:
            body += "#EXTINF:1,Name " + n + "\n# a comment\n#EXTALB:Album\n\tsong " + n + ".mp3\n";
            names << QStringLiteral("Name %1").arg(i);
            break;
        case 2:
            body += "\n\nsong " + n + ".mp3\n";
            names << QStringLiteral("song %1").arg(i);
            break;
        case 3:
            body +=
                "#EXTINF:1,Lost " + n + "\n  #EXTINF:2,Kept " + n + "\r\nsong " + n + ".mp3\r\n";
            names << QStringLiteral("Kept %1").arg(i);
            break;
        default:
            body += "#EXTINF:1,  \n#EXTGRP:x\nsong " + n + ".mp3\n";
            names << QStringLiteral("song %1").arg(i);
            break;
        }
        // The tab of case 1 is part of its path, as a path line is taken as written.
        paths << (i % 5 == 1 ? posixFolder + QStringLiteral("\tsong %1.mp3").arg(i) : path);
        // Only the three shapes with a real title count as named by the list.
        named << (i % 5 == 0 || i % 5 == 1 || i % 5 == 3);
    }
    // Padding at the top moves the middle through every shape above.
    for (int padding = 0; padding < 480; padding += 23) {
        SCOPED_TRACE(padding);
        // Each 23-byte step shifts everything after the padding comment. Across the 21 paddings,
        // the middle of the text lands at many different points inside the entry shapes.
        const QByteArray text = "#EXTM3U\n# " + QByteArray(padding, 'p') + "\n" + body;
        const playlist::Result result = playlist::parseBytes(text, posixFolder);
        ASSERT_TRUE(result.ok());
        ASSERT_EQ(result.paths.size(), paths.size());
        // The first entry read otherwise, not eight thousand of them printed.
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const bool same = result.paths[i] == paths[i] && result.names[i] == names[i] &&
                              result.namedByList[i] == named[i];
            ASSERT_TRUE(same) << "entry " << i << ": " << result.names[i].toStdString() << " at "
                              << result.paths[i].toStdString() << ", named "
                              << result.namedByList[i] << "; expected " << names[i].toStdString();
        }
    }
}

// A UTF-8 byte order mark is dropped, and valid UTF-8 is taken as is. Text that is not valid UTF-8
// is read as Windows-1252, here for both the é and the euro sign.
TEST(PlaylistParser, DecodesUtf8WithOrWithoutMarkAndFallsBackToWindows1252) {
    EXPECT_EQ(playlist::decode(QByteArray("\xEF\xBB\xBF#EXTM3U")), QStringLiteral("#EXTM3U"));
    EXPECT_EQ(playlist::decode(QByteArray("Beyonc\xC3\xA9")), QStringLiteral("Beyonc\u00e9"));
    // 0xE9 alone is not UTF-8: Windows-1252 e-acute; 0x80 is the euro sign there.
    EXPECT_EQ(playlist::decode(QByteArray("Beyonc\xE9 \x80")),
              QStringLiteral("Beyonc\u00e9 \u20ac"));
}

// Each test gets a fresh ScratchFolder, used to write files and name their paths.
class PlaylistLoadingTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
};

// The file starts with a UTF-8 mark, and its Windows-style relative path songs\a.mp3 resolves
// under the file's folder with slashes. The "old" entries of both lists are replaced, and a
// successful load reports nothing.
TEST_F(PlaylistLoadingTest, LoadsAFileWithByteOrderMarkAndReplacesTheLists) {
    const QString file =
        scratch.write(QStringLiteral("quiz.m3u"),
                      "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:1,Caf\xC3\xA9 - Song\r\nsongs\\a.mp3\r\n");
    QStringList paths{QStringLiteral("old")};
    QStringList names{QStringLiteral("old")};
    playlist::Result why;
    ASSERT_TRUE(loadPlaylist(file, paths, names, &why));
    EXPECT_EQ(names, QStringList{QStringLiteral("Caf\u00e9 - Song")});
    EXPECT_EQ(paths, QStringList{scratch.folder() + QStringLiteral("/songs/a.mp3")});
    EXPECT_FALSE(why.reported());
}

// A list that is too short, a PNG header and a missing file are each refused without a report. The
// same lists are reused across all three loads, which shows that none of them touched them.
TEST_F(PlaylistLoadingTest, SilentRefusalsLeaveTheListsAlone) {
    const QString shortFile = scratch.write(QStringLiteral("short.m3u"), "#EXTM3U\r\nx.mp3\r\n");
    const QString noHeader = scratch.write(QStringLiteral("picture.m3u"),
                                           bytesOf("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\n\n\n"));
    QStringList paths{QStringLiteral("keep")};
    QStringList names{QStringLiteral("keep")};
    ASSERT_FALSE(QFile::exists(scratch.path(QStringLiteral("missing.m3u"))));
    for (const QString& file : {shortFile, noHeader, scratch.path(QStringLiteral("missing.m3u"))}) {
        playlist::Result why;
        EXPECT_FALSE(loadPlaylist(file, paths, names, &why));
        EXPECT_FALSE(why.reported());
        EXPECT_EQ(paths, QStringList{QStringLiteral("keep")});
        EXPECT_EQ(names, QStringList{QStringLiteral("keep")});
    }
}

// Four line ends but no path line gives NoSongs. That refusal is reported with its description and
// number, and the lists are left as they were.
TEST_F(PlaylistLoadingTest, ReportedFailuresShowDescriptionNumberAndCode) {
    const QString file = scratch.write(QStringLiteral("bad.m3u"), "#EXTM3U\r\n\r\n\r\n\r\n");
    QStringList paths{QStringLiteral("keep")};
    QStringList names;
    playlist::Result why;
    EXPECT_FALSE(loadPlaylist(file, paths, names, &why));
    ASSERT_TRUE(why.reported());
    EXPECT_EQ(why.report(), QStringLiteral("The playlist lists no songs. Number: 9"));
    EXPECT_EQ(paths, QStringList{QStringLiteral("keep")});
    EXPECT_EQ(why.outcome, Outcome::NoSongs);
}

// The demo list gives at least twelve songs, each existing on disk, and its first entry is named
// by its title.
TEST_F(PlaylistLoadingTest, DemoPlaylistLoadsEveryDemoSong) {
    QStringList paths;
    QStringList names;
    ASSERT_TRUE(loadPlaylist(demoFolder() + QStringLiteral("/demo.m3u"), paths, names));
    EXPECT_GE(paths.size(), 12);
    for (const QString& path : paths)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_EQ(names.first(), QStringLiteral("Beethoven - Ode to Joy"));
}

// Each case writes case.m3u afresh and checks the outcome, whether the load succeeded, and whether
// it was reported. Of these, only too many songs is reported.
TEST_F(PlaylistLoadingTest, BadPlaylistFilesAreRefusedAndSaySoWhenAsked) {
    // Bytes from 0 to 250 in a scattered order, zeros included, so the content cannot pass as
    // text.
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 7919) % 251);
    QByteArray huge = "#EXTM3U\n";
    // One entry more than maximumEntries allows.
    for (int i = 0; i <= playlist::maximumEntries; ++i)
        huge += "s" + QByteArray::number(i) + ".mp3\n";
    struct Case {
        const char* label;
        QByteArray bytes;
        Outcome outcome;
        bool message;
    };
    // A text file with no header still loads, each line taken as a path. CR-only line ends make a
    // single line, so that list is too short.
    const Case cases[] = {
        {"empty file", QByteArray(), Outcome::TooFewLines, false},
        {"binary file", binary, Outcome::NotText, false},
        {"CR-only line ends", "#EXTM3U\ra.mp3\rb.mp3\rc.mp3\r", Outcome::TooFewLines, false},
        {"a text file that is no playlist: its lines are paths",
         "hello\r\nthis is\r\nnot a\r\nplaylist\r\n", Outcome::Loaded, false},
        {"over 32767 entries", huge, Outcome::TooManySongs, true},
        {"Windows-1252 names", "#EXTM3U\r\n#EXTINF:1,Beyonc\xE9\r\na.mp3\r\n", Outcome::Loaded,
         false},
        {"LF line ends", "#EXTM3U\n#EXTINF:1,A\na.mp3\n", Outcome::Loaded, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QStringList paths;
        QStringList names;
        playlist::Result why;
        const bool loaded =
            loadPlaylist(scratch.write(QStringLiteral("case.m3u"), c.bytes), paths, names, &why);
        EXPECT_EQ(loaded, c.outcome == Outcome::Loaded);
        EXPECT_EQ(why.outcome, c.outcome);
        EXPECT_EQ(why.reported(), c.message);
    }
}

// 20,000 named songs are written and first loaded whole, giving the full lists that every partial
// load must be a prefix of.
TEST_F(PlaylistLoadingTest, APlaylistTruncatedWhileItLoadsGivesAPrefixOfItsSongsOrNothing) {
    QByteArray text = "#EXTM3U\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "#EXTINF:1,Song " + QByteArray::number(i) + "\r\nsongs\\s" + QByteArray::number(i) +
                ".mp3\r\n";
    const QString file = scratch.write(QStringLiteral("changing.m3u"), text);
    QStringList allPaths;
    QStringList allNames;
    ASSERT_TRUE(loadPlaylist(file, allPaths, allNames));
    ASSERT_EQ(allPaths.size(), 20000);
    // Another program keeps cutting the file short and writing it again.
    std::atomic<bool> done{false};
    std::atomic<int> rewrites{0};
    // Stopped and joined however the test ends, a failed assertion included.
    struct Stop {
        std::atomic<bool>& done;
        std::thread& writer;
        ~Stop() {
            done = true;
            if (writer.joinable())
                writer.join();
        }
    };
    // Opened before the thread starts, so a failed open stops the test with no thread running.
    // From then on the writer thread owns fd and closes it when it stops.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY);
    ASSERT_GE(fd, 0) << "the other program could not open the file";
    std::thread writer([&] {
        // Truncating to nothing and then writing the whole text at offset 0 means a reader may see
        // an empty file, any prefix of it, or all of it. Any error ends the writer.
        while (!done) {
            if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.constData(), text.size(), 0) < 0)
                break;
            ++rewrites;
            // A moment whole now and then, as a program saving a file leaves it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::close(fd);
    });
    // Declared after writer, so it is destroyed first. done is set and the thread joined before
    // the std::thread is destroyed, since destroying a joinable std::thread would terminate the
    // program.
    const Stop stop{done, writer};
    int loaded = 0;
    // At least 300 loads, and on until the other program has rewritten the file a good many
    // times and a load has succeeded (a busy machine may give either thread little time).
    QElapsedTimer clock;
    clock.start();
    // At least 300 loads. After that the loop runs on while fewer than 20 rewrites have happened
    // or no load has succeeded, but for no more than 10 seconds.
    for (int i = 0; i < 300 || ((rewrites < 20 || loaded == 0) && clock.elapsed() < 10000); ++i) {
        QStringList paths;
        QStringList names;
        if (!loadPlaylist(file, paths, names)) {
            // A refused load leaves the lists as they were.
            ASSERT_TRUE(paths.isEmpty() && names.isEmpty()) << "load " << i;
            continue;
        }
        ++loaded;
        // Whatever part of the file a load saw, its songs are the first ones of the list, each
        // with its own name. Only a read torn in a way no reader can see (the other program had
        // written just as far when it looked twice) may end in a song cut where it had got to.
        ASSERT_EQ(paths.size(), names.size()) << "load " << i;
        ASSERT_FALSE(paths.isEmpty()) << "load " << i;
        ASSERT_LE(paths.size(), allPaths.size()) << "load " << i;
        // Every song but the last must match the full list exactly. The last may be cut, so its
        // path and name need only be the start of the full ones, as .../songs/s123 is for
        // .../songs/s1234.mp3.
        const qsizetype whole = paths.size() - 1;
        ASSERT_EQ(paths.mid(0, whole), allPaths.mid(0, whole)) << "load " << i;
        ASSERT_EQ(names.mid(0, whole), allNames.mid(0, whole)) << "load " << i;
        EXPECT_TRUE(allPaths.at(whole).startsWith(paths.last())) << "load " << i;
        EXPECT_TRUE(allNames.at(whole).startsWith(names.last())) << "load " << i;
    }
    // The writer is stopped and joined before its count is read. The Stop destructor then finds it
    // no longer joinable and does nothing.
    done = true;
    writer.join();
    // The race ran: the file was cut and written again while the loads went on, and loads
    // that saw some of it succeeded.
    EXPECT_GE(rewrites.load(), 20);
    EXPECT_GT(loaded, 0);
    // Once the file stands still, it loads whole.
    QStringList paths;
    QStringList names;
    ASSERT_TRUE(loadPlaylist(file, paths, names));
    EXPECT_EQ(paths, allPaths);
    EXPECT_EQ(names, allNames);
}

TEST_F(PlaylistLoadingTest, AHugeFileChosenByMistakeIsNotReadWhole) {
    // Five gigabytes of nothing, costing no disk: refused like any file that is no playlist.
    QFile huge(scratch.path(QStringLiteral("film.m3u")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // qint64(5) << 30 is 5,368,709,120 bytes. Resizing leaves the file full of zero bytes.
    ASSERT_TRUE(huge.resize(qint64(5) << 30));
    huge.close();
    QStringList paths{QStringLiteral("keep")};
    QStringList names;
    playlist::Result why;
    EXPECT_FALSE(loadPlaylist(huge.fileName(), paths, names, &why));
    EXPECT_EQ(why.outcome, Outcome::TooFewLines) << "no line break in the part read";
    EXPECT_EQ(paths, QStringList{QStringLiteral("keep")});
}

TEST_F(PlaylistLoadingTest, PlsAndXspfListsGiveTheirSongsByWhatTheyHoldNotTheirName) {
    // Every relative entry below resolves under this folder, with a slash between.
    const QString folder = scratch.folder() + QLatin1Char('/');
    // A named pipe called pipe.mp3, listed as File5. Opening it for reading would wait for a
    // writer, so the case expects its path back without the load reading it.
    ASSERT_EQ(::mkfifo(scratch.path(QStringLiteral("pipe.mp3")).toLocal8Bit().constData(), 0600),
              0);
    // PLS entries come back in File-number order, not line order, and all six File keys load even
    // though NumberOfEntries says 4. A plain relative entry keeps its %20, while a file URI is
    // decoded. In XSPF, creator and title join with an en dash, a track with no location is
    // skipped, and every location is decoded as a URI, relative ones too, so %26 becomes &.
    const struct {
        const char* label;
        const char* fileName;
        QByteArray content;
        QStringList names;
        QStringList paths;
    } cases[] = {
        {"PLS in its own order, titles where given, keys in any case",
         "party.pls",
         "\xEF\xBB\xBF[playlist]\r\nNumberOfEntries=4\r\nFile2=sub/b%20c.ogg\r\nTitle2=Artist - "
         "Two\r\nfile1=/music/a.flac\r\nFILE3=file:///music/Caf%C3%A9.mp3\r\n"
         "File4=http://radio.example/stream\r\nFile5=pipe.mp3\r\nFile6=noextension\r\n"
         "Version=2\r\n",
         {"a", "Artist - Two", QStringLiteral("Caf\u00e9"), "stream", "pipe", "noextension"},
         {"/music/a.flac", folder + "sub/b%20c.ogg", QStringLiteral("/music/Caf\u00e9.mp3"),
          "http://radio.example/stream", folder + "pipe.mp3", folder + "noextension"}},
        {"XSPF: creator and title, title only, the file name; URIs decoded, relative too",
         "shared.xspf",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList>\n"
         "<track><location>file:///music/01%20One.mp3</location><creator>ABBA</creator>"
         "<title>Waterloo</title></track>\n"
         "<track><title>Only a title</title><location>sub/Two%20%26%20Three.flac</location>"
         "</track>\n"
         "<track><location>missing.opus</location></track>\n"
         "<track><location>https://example.org/song.mp3</location></track>\n"
         "<track><title>no location</title></track>\n"
         "</trackList></playlist>\n",
         {QStringLiteral("ABBA \u2013 Waterloo"), "Only a title", "missing", "song"},
         {"/music/01 One.mp3", folder + "sub/Two & Three.flac", folder + "missing.opus",
          "https://example.org/song.mp3"}},
        {"an M3U named .pls is read as an M3U",
         "really.pls",
         "#EXTM3U\r\n#EXTINF:1,Named\r\nx.mp3\r\n",
         {"Named"},
         {folder + "x.mp3"}},
    };
    // Each file keeps the name given, so the .pls holding M3U text shows the format is judged by
    // content.
    for (const auto& c : cases) {
        const QString file = scratch.write(QString::fromLatin1(c.fileName), c.content);
        QStringList paths;
        QStringList names;
        playlist::Result why;
        EXPECT_TRUE(loadPlaylist(file, paths, names, &why))
            << c.label << ": " << why.report().toStdString();
        EXPECT_EQ(names, c.names) << c.label;
        EXPECT_EQ(paths, c.paths) << c.label;
    }

    // Every refusal is written as refused.xspf, so the PLS case shows a PLS is still known by its
    // content, and an MP3's ID3 header gives NotText. Only the description check depends on which
    // refusals are reported, and at least one must be.
    const struct {
        const char* label;
        QByteArray content;
        Outcome outcome;
    } refusals[] = {
        {"a PLS of no files", "[playlist]\nNumberOfEntries=0\n", Outcome::NoSongs},
        {"an XSPF of no tracks", "<playlist><trackList/></playlist>", Outcome::NoSongs},
        {"broken XML", "<playlist><trackList><track><location>a.mp3</loc", Outcome::Unreadable},
        {"a song chosen as a playlist", bytesOf("ID3\x04\0\0\0\0\0\x10\xFF\xFB\n\n\n"),
         Outcome::NotText},
    };
    int described = 0;
    for (const auto& r : refusals) {
        const QString file = scratch.write(QStringLiteral("refused.xspf"), r.content);
        QStringList paths{QStringLiteral("keep")};
        QStringList names{QStringLiteral("keep")};
        playlist::Result why;
        EXPECT_FALSE(loadPlaylist(file, paths, names, &why)) << r.label;
        EXPECT_EQ(why.outcome, r.outcome) << r.label;
        EXPECT_EQ(paths, QStringList{QStringLiteral("keep")}) << r.label;
        if (why.reported()) {
            EXPECT_FALSE(why.description.isEmpty()) << r.label;
            ++described;
        }
    }
    EXPECT_GT(described, 0) << "a refusal that is reported says what is wrong";
}
