/*
 * Tests how wrong answers are picked by tag, how the song deck deals, and where a song starts
 * playing, first on SongIndex, SongDeck and startSecondsFor directly and then through whole games
 * on the fixture's model. Each case draws from its own seeded random source, so a failing round
 * repeats exactly on the next run. The index tests check three things on every draw: three
 * distinct wrong answers, none equal to the right song, and each inside the allowed set. The game
 * tests read the shown answers, the played paths and the recorded start seconds from the fixture's
 * player.
 */
#include "core/AnswerChoice.h"
#include "core/SongDraw.h"
#include "core/StartPoint.h"
#include "tests/support/GameFixture.h"

#include <QSet>

#include <random>

namespace {

// Sets only the year and the genre. The year is narrowed to int16_t, which holds every year used
// here.
SongTags song(int year, const char* genre) {
    SongTags tags;
    tags.year = static_cast<int16_t>(year);
    tags.genre = QString::fromLatin1(genre);
    return tags;
}

// The engine sits in a shared_ptr captured by the lambda, so every copy of the returned function
// advances one shared state. Reseeding with the same number replays the same draws in [0, 1).
std::function<double()> randomSource(unsigned seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

// 0-3: 1970 rock, 4-7: 1985 pop, 8-10: 1985 rock, 11: 1999 rock, 12: 2001 pop, 13: no tags.
std::vector<SongTags> library() {
    std::vector<SongTags> tags;
    for (int i = 0; i < 4; ++i)
        tags.push_back(song(1970, "Rock"));
    for (int i = 0; i < 4; ++i)
        tags.push_back(song(1985, "Pop"));
    for (int i = 0; i < 3; ++i)
        tags.push_back(song(1985, " rock"));
    tags.push_back(song(1999, "Rock"));
    tags.push_back(song(2001, "Pop"));
    // Song 13 has neither year nor genre, so the fallbacks must never pick it as a partner of a
    // tagged song.
    tags.push_back(SongTags{});
    return tags;
}

} // namespace

TEST(AnswerChoice, WrongAnswersComeFromTheRightSongsYearGenreOrBothThenTheNearestYears) {
    const std::vector<SongTags> tags = library();
    const SongIndex index(tags);
    // Index 13. It is passed as the top of the range wrongAnswers may draw from.
    const int lastSong = static_cast<int>(tags.size()) - 1;
    struct Case {
        const char* label;
        int right;
        AnswerChoice choice;
        // The wrong answers must all come from here; "some" of them at least from the first part.
        QSet<int> allowed;
    };
    // Fallbacks traced: song 12 (2001) has no other 2001 song, so its wrong answers come from 1999
    // (song 11, 2 years away) and then 1985 (songs 4 to 10, 16 years away). The 1970 songs, 31
    // years away, and untagged song 13 are excluded. Song 11 (1999 rock) falls back by year as
    // well: 2001 and then 1985. The 1970 rock songs stay out although they share its genre.
    const Case cases[] = {
        {"same year, enough of them", 0, AnswerChoice::SameYear, {1, 2, 3}},
        {"same year, seven to pick from", 4, AnswerChoice::SameYear, {5, 6, 7, 8, 9, 10}},
        {"same genre, case and blanks ignored",
         0,
         AnswerChoice::SameGenre,
         {1, 2, 3, 8, 9, 10, 11}},
        {"same year and genre", 8, AnswerChoice::SameYearAndGenre, {9, 10, 4, 5, 6, 7}},
        {"one other in its year: the rest from the nearest years",
         12,
         AnswerChoice::SameYear,
         {11, 4, 5, 6, 7, 8, 9, 10}},
        {"alone in year and genre: the nearest years",
         11,
         AnswerChoice::SameYearAndGenre,
         {12, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh source per case, so each case's 200 rounds are reproducible on their own.
        const auto random = randomSource(7);
        for (int round = 0; round < 200; ++round) {
            const std::array<int, 3> wrong =
                index.wrongAnswers(c.right, lastSong, c.choice, random);
            const QSet<int> drawn(wrong.begin(), wrong.end());
            // The set collapses duplicates, so a size of three proves the three wrong answers
            // differ.
            ASSERT_EQ(drawn.size(), 3);
            ASSERT_FALSE(drawn.contains(c.right));
            for (const int w : wrong)
                ASSERT_TRUE(c.allowed.contains(w)) << "song " << w;
        }
    }
    // The same pair of year and genre first: 8 has exactly two partners, then the nearest year.
    const auto random = randomSource(3);
    // Song 8 (1985 rock) has exactly two partners, 9 and 10, so every draw must hold both and only
    // the third slot varies.
    for (int round = 0; round < 100; ++round) {
        const std::array<int, 3> wrong =
            index.wrongAnswers(8, lastSong, AnswerChoice::SameYearAndGenre, random);
        const QSet<int> drawn(wrong.begin(), wrong.end());
        EXPECT_TRUE(drawn.contains(9) && drawn.contains(10));
    }
}

// Each song in turn is the right answer under each tag choice, untagged song 13 included. Every
// result must still be three distinct songs in 0 to 13.
TEST(AnswerChoice, ASongWithoutTagsOrAGenreFallbackNeverFails) {
    const std::vector<SongTags> tags = library();
    const SongIndex index(tags);
    const auto random = randomSource(11);
    for (const AnswerChoice choice :
         {AnswerChoice::SameYear, AnswerChoice::SameGenre, AnswerChoice::SameYearAndGenre}) {
        for (int right = 0; right < static_cast<int>(tags.size()); ++right) {
            const std::array<int, 3> wrong = index.wrongAnswers(right, 13, choice, random);
            const QSet<int> drawn(wrong.begin(), wrong.end());
            EXPECT_EQ(drawn.size(), 3);
            EXPECT_FALSE(drawn.contains(right));
            for (const int w : wrong) {
                EXPECT_GE(w, 0);
                EXPECT_LE(w, 13);
            }
        }
    }
    // Four songs, no tags at all: still three different wrong answers.
    const SongIndex untagged(std::vector<SongTags>(4));
    // With four untagged songs and song 2 right, only 0, 1 and 3 remain, so the result is fixed
    // whatever the random source returns.
    const std::array<int, 3> wrong = untagged.wrongAnswers(2, 3, AnswerChoice::SameYear, random);
    EXPECT_EQ(QSet<int>(wrong.begin(), wrong.end()), (QSet<int>{0, 1, 3}));
}

// Four songs must share the year, the genre or both before a choice counts as available. Three of
// a year is not enough.
TEST(AnswerChoice, AChoiceIsAvailableWhenFourSongsShareWhatItLooksFor) {
    struct Case {
        const char* label;
        std::vector<SongTags> tags;
        bool year;
        bool genre;
        bool both;
    };
    // In the genre case the four genres differ only in case and a trailing blank, and still count
    // as one. The years 1980, 1981, 0 and 1983 share nothing, so the year choice stays
    // unavailable.
    const Case cases[] = {
        {"no tags", std::vector<SongTags>(10), false, false, false},
        {"three of a year",
         {song(1980, "A"), song(1980, "B"), song(1980, "C"), song(1990, "D")},
         false,
         false,
         false},
        {"four of a year, genres apart",
         {song(1980, "A"), song(1980, "B"), song(1980, "C"), song(1980, "D")},
         true,
         false,
         false},
        {"four of a genre over the years",
         {song(1980, "Jazz"), song(1981, "jazz"), song(0, "Jazz"), song(1983, "JAZZ ")},
         false,
         true,
         false},
        {"four of a year and genre",
         {song(1980, "Jazz"), song(1980, "Jazz"), song(1980, "Jazz"), song(1980, "Jazz")},
         true,
         true,
         true},
    };
    // A default-built index has no songs. Random is served there too, as it is in every case
    // below.
    EXPECT_FALSE(SongIndex().canServe(AnswerChoice::SameYear)) << "no playlist loaded";
    EXPECT_TRUE(SongIndex().canServe(AnswerChoice::Random));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SongIndex index(c.tags);
        EXPECT_TRUE(index.canServe(AnswerChoice::Random));
        EXPECT_EQ(index.canServe(AnswerChoice::SameYear), c.year);
        EXPECT_EQ(index.canServe(AnswerChoice::SameGenre), c.genre);
        EXPECT_EQ(index.canServe(AnswerChoice::SameYearAndGenre), c.both);
    }
}

// One deck is reused for 4 and then 13 songs, so reset must drop the earlier state. Three rounds
// in a row prove the deck starts a fresh round once each song has been dealt.
TEST(SongDeck, NoSongTwiceUntilAllHavePlayedThenAFreshRound) {
    SongDeck deck;
    const auto random = randomSource(5);
    for (const int songs : {4, 13}) {
        deck.reset(songs);
        for (int round = 0; round < 3; ++round) {
            QSet<int> played;
            for (int i = 0; i < songs; ++i) {
                const int s = deck.draw(random);
                ASSERT_GE(s, 0);
                ASSERT_LT(s, songs);
                ASSERT_FALSE(played.contains(s)) << "song " << s << " twice in round " << round;
                played.insert(s);
            }
            EXPECT_EQ(played.size(), songs);
        }
    }
}

// The model with the intelligence: every question's four answers share the right song's year,
// and its right answer still sits in the slot the first wrong answer gives.
class IntelligentGameTest : public GameFixture {};

// Twenty songs, five for each of four years, all one genre. Each name begins with its year, so
// answer.left(4) compares years.
TEST_F(IntelligentGameTest, SameYearQuestionsOfAWholeGame) {
    std::vector<SongTags> tags;
    QStringList paths;
    QStringList names;
    const int years[] = {1960, 1975, 1990, 2005};
    for (int y = 0; y < 4; ++y) {
        for (int i = 0; i < 5; ++i) {
            tags.push_back(song(years[y], "Pop"));
            paths.append(QStringLiteral("/nonexistent/%1-%2.mp3").arg(years[y]).arg(i));
            names.append(QStringLiteral("%1 song %2").arg(years[y]).arg(i));
        }
    }
    QuizSettings settings;
    settings.playerCount = 1;
    settings.questionCount = 50;
    settings.secondsToAnswer = 10;
    settings.players(1).device = InputDevice::KeySet1;
    model->setNoSongTwice(true);
    model->startGame(settings, paths, names, tags);
    // Chosen while question 1 runs: the next question, drawn ahead, is drawn again.
    model->setAnswerChoice(AnswerChoice::SameYear);
    QSet<QString> rightSongs;
    for (int q = 1; q <= 20; ++q) {
        // One question closes per loop pass, so the question number must follow q exactly.
        ASSERT_EQ(state.questionNumber, q);
        const QString right = model->answers()[static_cast<size_t>(state.rightAnswer - 1)];
        for (const QString& answer : model->answers())
            EXPECT_TRUE(q == 1 || answer.left(4) == right.left(4)) << "question " << q;
        rightSongs.insert(right);
        // With a single player any answer closes the question. finishDelay then runs the reveal
        // delay into the next one.
        model->submitAnswer(1, 1);
        finishDelay();
    }
    // With no song twice and exactly twenty songs, twenty questions must use each song once.
    EXPECT_EQ(rightSongs.size(), 20) << "no song twice in twenty questions of twenty songs";
}

// Lengths are in milliseconds. startGame(1, 100, 20) gives one player and 20 seconds to answer.
TEST_F(IntelligentGameTest, StartSomewhereLeavesTheWholeTimeToAnswerOrStartsAtZero) {
    // Songs 0 to 4 are long, 5 and 6 leave little room, 7 to 9 are clips or of unknown length.
    const std::vector<int> lengths = {200000, 200000, 180000, 100000, 60000,
                                      40000,  30000,  15000,  6000,   0};
    model->setSongLengths(lengths);
    model->setStartSomewhere(true);
    startGame(1, 100, 20);
    for (int q = 0; q < 60; ++q) {
        model->submitAnswer(1, 1);
        finishDelay();
    }
    ASSERT_GE(player.starts.size(), 60);
    QSet<int> seen;
    int inside = 0;
    for (qsizetype i = 0; i < player.starts.size(); ++i) {
        // The i-th start belongs to the i-th playFile call. The song number is the text after the
        // last "song" and before the next dot, e.g. ".../song7.wav" gives 7.
        const QString path = player.calls.filter(QStringLiteral("playFile ")).at(i);
        const int song =
            path.section(QLatin1String("song"), -1).section(QLatin1Char('.'), 0, 0).toInt();
        const double length = lengths[static_cast<size_t>(song)] / 1000.0;
        const double start = player.starts.at(i);
        SCOPED_TRACE(QStringLiteral("song %1 of %2 s from %3 s")
                         .arg(song)
                         .arg(length)
                         .arg(start)
                         .toStdString());
        // The 25-second cut separates the 30 s song from the 15 s one. At 30 s, 10% is 3 s, and 3
        // + 20 ≤ 30 still fits.
        if (length < 25) {
            // 10% of the song leaves less than the time to answer after it.
            EXPECT_EQ(start, 0);
            continue;
        }
        // Example for a 200 s song: the start must lie between 20 s and 120 s, which also leaves
        // the 20 s to answer.
        ++inside;
        EXPECT_GE(start, 0.1 * length);
        EXPECT_LE(start, 0.6 * length);
        EXPECT_LE(start + 20, length) << "the song runs until the clock does";
        seen.insert(static_cast<int>(start));
    }
    // Over twenty starts inside songs, and more than five distinct whole-second values, show the
    // start really varies.
    EXPECT_GT(inside, 20);
    EXPECT_GT(seen.size(), 5);
}

// Arguments: length in ms, seconds to answer, a random fraction. At 40 s, fraction 0 gives 10% (4
// s) and fraction 1 gives 20 s, where 40 − 20 undercuts 60% (24 s). At 200 s, fraction 1 gives 60%
// (120 s). At 22 s, 2.2 + 20 overruns, so the start is 0.
TEST(StartPoint, FitsTheTimeToAnswerInsideTheSong) {
    EXPECT_EQ(startSecondsFor(0, 20, 0.5), 0) << "length unknown";
    EXPECT_EQ(startSecondsFor(6000, 10, 0.9), 0) << "a clip shorter than the time";
    EXPECT_EQ(startSecondsFor(22000, 20, 0.9), 0) << "no room after 10%";
    EXPECT_DOUBLE_EQ(startSecondsFor(40000, 20, 0), 4);
    EXPECT_DOUBLE_EQ(startSecondsFor(40000, 20, 1), 20) << "the song's end is the clock's";
    EXPECT_DOUBLE_EQ(startSecondsFor(200000, 20, 1), 120) << "at most 60%";
}

TEST_F(IntelligentGameTest, WithTheOptionsOffTheDrawIsThePlainOne) {
    // The same seed, the same questions as the plain draw gives.
    randomizeWithSeed(99);
    startGame(1);
    const QString first = player.last();
    // With start somewhere off, the song plays from 0.
    EXPECT_EQ(player.starts.last(), 0);
    randomizeWithSeed(99);
    // Reseeding replays the model's first draw, here made directly over last song 9.
    const SongDraw draw = drawQuestion(9, rnd);
    EXPECT_EQ(first, QStringLiteral("playFile /nonexistent/song%1.wav").arg(draw.s));
}
