/*
 * Checks makeSongLibrary. It takes a SongList, a flag per entry marking names the list gave, and
 * one probed SongFile per path. It returns the kept songs and a report of what was left out and
 * why, built from SongFile values made by the audio and kind helpers. The tests cover where names
 * come from, each left-out reason in list order with the report's summary line, and how
 * answerTextOf cleans and shortens answer texts.
 */
#include "core/AnswerText.h"
#include "core/SongLibrary.h"

#include <gtest/gtest.h>

namespace {

// Three minutes unless a length is given; a length of 0 is still kept, as the unknown-length case
// below shows.
SongFile audio(int lengthMs = 180000) {
    SongFile file;
    file.kind = SongFile::Kind::Audio;
    file.lengthMs = lengthMs;
    return file;
}

// kind leaves lengthMs at SongFile's default.
SongFile kind(SongFile::Kind k) {
    SongFile file;
    file.kind = k;
    return file;
}

} // namespace

TEST(SongLibraryTest, NamesComeFromTheListThenTheTagsThenTheFile) {
    SongList listed;
    listed.paths = {"/m/a.mp3", "/m/b.flac", "/m/c.ogg", "/m/d.opus", "/m/e.wav", "/m/f.mp3"};
    listed.names = {"a", "Named by the list", "c", "d", "e", "  "};
    listed.tags = {{"ABBA", "Waterloo", 1974, "Pop"},
                   {"Someone", "Else", 0, {}},
                   {{}, "  Title only ", 0, {}},
                   {"Artist only", {}, 0, {}},
                   {},
                   {"Blank", "List name", 0, {}}};
    // The last entry's list name is blank: its tags name it instead.
    const SongLibrary library = makeSongLibrary(listed, {false, true, false, false, false, true},
                                                std::vector<SongFile>(6, audio()));
    // A name from tags joins artist and title with an en dash, a title alone is trimmed, and an
    // artist alone or no tags keeps the listed name.
    EXPECT_EQ(
        library.songs.names,
        (QStringList{QStringLiteral("ABBA \u2013 Waterloo"), QStringLiteral("Named by the list"),
                     QStringLiteral("Title only"), QStringLiteral("d"), QStringLiteral("e"),
                     QStringLiteral("Blank \u2013 List name")}));
    EXPECT_EQ(library.songs.paths, listed.paths);
    EXPECT_EQ(library.songs.tags.size(), 6u);
    EXPECT_EQ(library.songs.files.size(), 6u);
    EXPECT_TRUE(library.report.isEmpty());
    EXPECT_TRUE(library.report.summary().isEmpty());
}

TEST(SongLibraryTest, EveryEntryLeftOutIsReportedWithItsReasonInListOrder) {
    SongList listed;
    // Each case gives a path, a listed name and a probed file, whether the entry is kept, and the
    // reason and detail expected if it is not.
    const struct {
        const char* path;
        const char* name;
        SongFile file;
        bool kept;
        LeftOutReason reason;
        const char* detail;
    } cases[] = {
        {"/m/one.mp3", "One", audio(), true, {}, ""},
        {"/m/gone.mp3", "Gone", kind(SongFile::Kind::NotFound), false, LeftOutReason::NotFound, ""},
        {"http://radio.example/stream", "Radio", kind(SongFile::Kind::NotFound), false,
         LeftOutReason::NotLocal, ""},
        {"/m/locked.mp3", "Locked", kind(SongFile::Kind::Unreadable), false,
         LeftOutReason::Unreadable, ""},
        {"/m/cover.mp3", "Cover", kind(SongFile::Kind::NotAudio), false, LeftOutReason::NotAudio,
         ""},
        {"/m/.mp3", "", audio(), false, LeftOutReason::NoName, ""},
        {"/m/click.mp3", "Click", audio(999), false, LeftOutReason::TooShort, ""},
        {"/m/jingle.mp3", "Jingle", audio(1000), true, {}, ""}, // a clip simply ends
        {"/m/intro.mp3", "Intro", audio(6000), true, {}, ""},
        {"/m/one.mp3", "One again", audio(), false, LeftOutReason::ListedTwice, ""},
        {"/m/compilation/one.mp3", " ONE  ", audio(), false, LeftOutReason::DuplicateName, "One"},
        {"/m/unknown-length.mp3", "Three", audio(0), true, {}, ""},
        {"/m/four.mp3", "Four", audio(), true, {}, ""},
    };
    std::vector<SongFile> files;
    // An unfound http path counts as not local; 999 ms is too short while 1000 is kept; a repeated
    // path is listed twice; a name differing from One only in case and blanks is a duplicate whose
    // detail is One.
    for (const auto& c : cases) {
        listed.paths.append(QString::fromUtf8(c.path));
        listed.names.append(QString::fromUtf8(c.name));
        files.push_back(c.file);
    }
    const SongLibrary library = makeSongLibrary(listed, {}, files);

    QStringList kept;
    std::vector<LeftOutSong> expected;
    for (const auto& c : cases) {
        if (c.kept)
            kept.append(QString::fromUtf8(c.path));
        else
            expected.push_back({QString::fromUtf8(c.path), c.reason, QString::fromUtf8(c.detail)});
    }
    EXPECT_EQ(library.songs.paths, kept);
    EXPECT_TRUE(library.songs.tags.empty()) << "no tags were read: none are made up";
    ASSERT_EQ(library.report.leftOut.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(library.report.leftOut[i].entry, expected[i].entry) << i;
        EXPECT_EQ(library.report.leftOut[i].reason, expected[i].reason) << i;
        EXPECT_EQ(library.report.leftOut[i].detail, expected[i].detail) << i;
    }
    EXPECT_EQ(library.report.count(LeftOutReason::NotFound), 1);
    // The summary gives the total left out, then a count for each reason.
    EXPECT_EQ(library.report.summary(),
              QStringLiteral("8 left out: 1 not found, 1 not a local file, 1 unreadable, 1 not "
                             "audio, 1 less than a second of audio, 1 no name could be made, 1 "
                             "listed twice, 1 duplicate answer text"));
}

TEST(SongLibraryTest, AnswerTextsLoseControlCharactersAndLongOnesAreShortened) {
    SongList listed;
    const QString longTitle = QString(4125, QLatin1Char('x'));
    listed.paths = {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"};
    // Control characters are removed and a paragraph separator becomes a space. A name made only
    // of escape characters has nothing left, so it is left out with NoName.
    listed.names = {QStringLiteral("Line\nbreak\tand\x01 bell\x07"), longTitle,
                    QStringLiteral("\x1b\x1b"), QStringLiteral("Para\u2029graph")};
    const SongLibrary library =
        makeSongLibrary(listed, {true, true, true, true}, std::vector<SongFile>(4, audio()));
    ASSERT_EQ(library.songs.names.size(), 3);
    EXPECT_EQ(library.songs.names[0], QStringLiteral("Linebreakand bell"));
    // The 4125-character title is cut to longestAnswerText, with an ellipsis as its last
    // character.
    EXPECT_EQ(library.songs.names[1].size(), longestAnswerText);
    EXPECT_TRUE(library.songs.names[1].endsWith(QChar(0x2026)));
    EXPECT_EQ(library.songs.names[2], QStringLiteral("Para graph"));
    ASSERT_EQ(library.report.leftOut.size(), 1u) << "nothing but control characters";
    EXPECT_EQ(library.report.leftOut[0].reason, LeftOutReason::NoName);
    // A surrogate pair is never cut in two.
    const QString emoji = QString(98, QLatin1Char('a')) + QStringLiteral("\U0001F3B5\U0001F3B5");
    // 98 letters and two emoji, each a surrogate pair, make 102 UTF-16 units; the character before
    // the ellipsis must not be a lone high surrogate.
    const QString shown = answerTextOf(emoji);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_FALSE(shown.at(shown.size() - 2).isHighSurrogate());
}
