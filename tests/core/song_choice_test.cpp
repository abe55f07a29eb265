/*
 * Checks the song draw in two ways. Pure helpers are tested for slot choice, index range, whether
 * a list can give a draw, answer order and playable paths. GameModel::playNextSong is tested with
 * a RecordingPlayer and a seeded random source. A good draw puts the right name at rightAnswer
 * among three other distinct names and plays its file, while a list that is too short shows and
 * plays nothing.
 */
#include "core/GameModel.h"
#include "core/GameState.h"
#include "core/RandomNumbers.h"
#include "core/SongChoice.h"
#include "core/SongDraw.h"
#include "tests/support/RecordingPlayer.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(SongDraw, SlotFollowsTheFirstWrongAnswerWithNineSongs) {
    // Nine songs mean lastSong 8; d1 from 0 to 8 spreads over slots 1 to 4, with slot 3 taking
    // three values.
    const int expected[9] = {1, 1, 2, 2, 3, 3, 3, 4, 4};
    for (int d1 = 0; d1 <= 8; ++d1)
        EXPECT_EQ(slotForFirstWrongAnswer(d1, 8), expected[d1]) << "d1 = " << d1;
}

TEST(SongDraw, RandomIndexCoversZeroToTheLastSong) {
    // randomIndex maps a fraction from 0 up to just below 1 onto 0 to lastSong, with both ends
    // reached.
    EXPECT_EQ(randomIndex(8, 0.0), 0);
    EXPECT_EQ(randomIndex(8, 0.999999), 8);
    EXPECT_EQ(randomIndex(8, 0.5), 4);
}

TEST(SongDraw, FourEntriesNeededForADraw) {
    // The first argument is lastSong and the second the list length: four entries are needed, and
    // lastSong must lie inside the list.
    EXPECT_FALSE(canDraw(2, 3));
    EXPECT_FALSE(canDraw(3, 3)); // lastSong beyond the list
    EXPECT_FALSE(canDraw(0, 0));
    EXPECT_TRUE(canDraw(3, 4));
}

class SongChoiceTest : public ::testing::Test {
protected:
    // A fixed seed makes every run draw the same songs.
    void SetUp() override { randomizeWithSeed(99); }
    void list(int n) {
        for (int i = 0; i < n; ++i) {
            state.songPaths.append(QStringLiteral("/music/%1.wav").arg(i));
            state.songNames.append(QStringLiteral("Name %1").arg(i));
        }
        state.lastSong = n - 1;
    }
    GameState state;
    RecordingPlayer player;
    GameModel model{state, player};
};

TEST_F(SongChoiceTest, RightNameInItsSlotAndThreeDifferentWrongNames) {
    list(10);
    QSet<QString> songsPlayed;
    QSet<int> slotsUsed;
    // Over 400 draws from ten songs, every song and every slot is expected to come up.
    for (int round = 0; round < 400; ++round) {
        ASSERT_TRUE(model.playNextSong());
        const int right = state.rightAnswer;
        ASSERT_GE(right, 1);
        ASSERT_LE(right, 4);
        slotsUsed.insert(right);
        const int song = state.songPaths.indexOf(state.currentSong);
        ASSERT_GE(song, 0);
        songsPlayed.insert(state.currentSong);
        EXPECT_EQ(player.last(), QStringLiteral("playFile ") + state.currentSong);
        // rightAnswer counts from 1, while answers() is indexed from 0.
        EXPECT_EQ(model.answers()[static_cast<size_t>(right - 1)], state.songNames.at(song));
        QSet<QString> texts(model.answers().begin(), model.answers().end());
        EXPECT_EQ(texts.size(), 4);
    }
    EXPECT_EQ(songsPlayed.size(), 10); // the last entry plays too
    EXPECT_EQ(slotsUsed.size(), 4);
}

TEST_F(SongChoiceTest, TooFewSongsShowAndPlayNothingAndNeverHang) {
    list(3);
    EXPECT_FALSE(model.playNextSong());
    EXPECT_TRUE(model.answers()[0].isEmpty());
    EXPECT_TRUE(state.currentSong.isEmpty());
    EXPECT_TRUE(player.calls.isEmpty());
    // An empty list must also return false rather than hang.
    state.songPaths.clear();
    state.songNames.clear();
    EXPECT_FALSE(model.playNextSong());
}

TEST(SongChoice, RightSongTakesItsSlotAndTheWrongOnesKeepTheirOrder) {
    SongDraw draw;
    draw.s = 7;
    draw.d1 = 1;
    draw.d2 = 2;
    draw.d3 = 3;
    const std::array<int, 4> expected[] = {{7, 1, 2, 3}, {1, 7, 2, 3}, {1, 2, 7, 3}, {1, 2, 3, 7}};
    for (int slot = 1; slot <= 4; ++slot) {
        draw.slot = slot;
        EXPECT_EQ(songsBySlot(draw), expected[slot - 1]) << slot;
    }
}

TEST(SongChoice, RootRelativePathsPlayFromDriveC) {
    // Only a single leading backslash gets c: in front; a UNC path, a drive path and a
    // forward-slash path stay as given.
    EXPECT_EQ(playablePath(QStringLiteral("\\music\\a.mp3")), QStringLiteral("c:\\music\\a.mp3"));
    EXPECT_EQ(playablePath(QStringLiteral("\\\\server\\music\\a.mp3")),
              QStringLiteral("\\\\server\\music\\a.mp3"));
    EXPECT_EQ(playablePath(QStringLiteral("D:\\a.mp3")), QStringLiteral("D:\\a.mp3"));
    EXPECT_EQ(playablePath(QStringLiteral("/music/a.mp3")), QStringLiteral("/music/a.mp3"));
}
