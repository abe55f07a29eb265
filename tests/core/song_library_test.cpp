#include "core/SongLibrary.h"

#include <gtest/gtest.h>

namespace {

SongFile audio(int lengthMs = 180000) {
    SongFile file;
    file.kind = SongFile::Kind::Audio;
    file.lengthMs = lengthMs;
    return file;
}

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
                                                std::vector<SongFile>(6, audio()), 20);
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
         LeftOutReason::NotFound, ""},
        {"/m/locked.mp3", "Locked", kind(SongFile::Kind::Unreadable), false,
         LeftOutReason::Unreadable, ""},
        {"/m/cover.mp3", "Cover", kind(SongFile::Kind::NotAudio), false, LeftOutReason::NotAudio,
         ""},
        {"/m/.mp3", "", audio(), false, LeftOutReason::NoName, ""},
        {"/m/jingle.mp3", "Jingle", audio(4600), false, LeftOutReason::TooShort, "5 s"},
        {"/m/two.mp3", "Two", audio(10000), true, {}, ""},     // long enough to start inside
        {"/m/short.mp3", "Short", audio(15000), true, {}, ""}, // ends early, like a short song
        {"/m/compilation/one.mp3", " ONE  ", audio(), false, LeftOutReason::DuplicateName, "One"},
        {"/m/unknown-length.mp3", "Three", audio(0), true, {}, ""},
        {"/m/four.mp3", "Four", audio(), true, {}, ""},
    };
    std::vector<SongFile> files;
    for (const auto& c : cases) {
        listed.paths.append(QString::fromUtf8(c.path));
        listed.names.append(QString::fromUtf8(c.name));
        files.push_back(c.file);
    }
    const SongLibrary library = makeSongLibrary(listed, {}, files, 20);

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
    EXPECT_EQ(library.report.count(LeftOutReason::NotFound), 2);
    EXPECT_EQ(library.report.summary(),
              QStringLiteral("7 left out: 2 not found, 1 unreadable, 1 not audio, 1 no name could "
                             "be made, 1 duplicate answer text, 1 too short"));
}
