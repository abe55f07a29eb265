/*
 * Checks nameSongsFromTags, which rewrites a SongList's names in place from its tags unless a flag
 * marks the name as given by the playlist.
 */
#include "core/SongNaming.h"

#include <gtest/gtest.h>

TEST(SongNamingTest, SongsThePlaylistDidNotNameTakeTheirTagsNames) {
    SongList songs;
    songs.paths = {"/m/a.mp3", "/m/b.flac", "/m/c.ogg", "/m/d.opus", "/m/e.wav"};
    songs.names = {"a", "Named by the list", "c", "d", "e"};
    songs.tags = {{"ABBA", "Waterloo", 1974, "Pop"},
                  {"Someone", "Else", 0, {}},
                  {{}, "  Title only ", 0, {}},
                  {"Artist only", {}, 0, {}},
                  {}};
    // Four flags for five songs, so the fifth song has no flag at all.
    nameSongsFromTags(songs, {false, true, false, false});
    EXPECT_EQ(
        songs.names,
        (QStringList{QStringLiteral("ABBA \u2013 Waterloo"), QStringLiteral("Named by the list"),
                     QStringLiteral("Title only"), QStringLiteral("d"), QStringLiteral("e")}))
        << "a list's name wins; no title keeps the file's name; a missing flag means unnamed";

    SongList untagged;
    untagged.names = {"x"};
    nameSongsFromTags(untagged, {});
    EXPECT_EQ(untagged.names, QStringList{QStringLiteral("x")}) << "no tags read: names stay";
}
