/*
 * Checks the quiz core against fixed expectations: points for each round type and the floor at
 * zero on scores, team totals, the four multiple-choice answers built for artist and year
 * questions, and how a show maps question numbers to rounds and keeps its round list in QSettings.
 * Random draws come from a seeded Mersenne Twister, so every run sees the same sequence and the
 * counts of positions and years seen are repeatable. The show test clears QSettings before
 * reading, so remembered() starts from an empty store.
 */
#include "core/QuestionKind.h"
#include "core/RoundRule.h"
#include "core/Show.h"
#include "core/Teams.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

// A seeded generator for the draws: 0 <= r < 1.
std::function<double()> seeded(unsigned seed) {
    // The engine sits behind a shared_ptr, so every copy of the returned function advances one
    // stream instead of each copy replaying the same numbers.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

} // namespace

TEST(RoundRuleTest, EachRoundTypeScoresOnTheClassicScale) {
    using rounds::Answer;
    // Each row gives a round type, its length T in seconds, an answer and the expected points. In
    // the answer, the third field acts as the seconds left, the fourth picks the fastest-finger
    // step (0 gives T, 1 gives 3T/4, 3 and beyond give T/4), and the fifth is the stake in
    // quarters of T, capped at four: stake 9 still gives 20. Rounding, traced: 15/2 = 7.5 gives 8,
    // 3·15/4 = 11.25 gives 11, and a lost quarter stake at T = 10 is −2.5, expected as −3.
    const struct {
        RoundType type;
        int seconds;
        Answer answer;
        int points;
    } cases[] = {
        // Stop the clock: the seconds left, as the classic game.
        {RoundType::StopTheClock, 20, {true, true, 13, 0, 0}, 13},
        {RoundType::StopTheClock, 20, {true, false, 13, 0, 0}, 0},
        {RoundType::StopTheClock, 20, {false, false, 0, 0, 0}, 0},
        // Point builder: T/2 however fast, rounded half up.
        {RoundType::PointBuilder, 20, {true, true, 1, 5, 0}, 10},
        {RoundType::PointBuilder, 15, {true, true, 14, 0, 0}, 8},
        {RoundType::PointBuilder, 15, {true, false, 14, 0, 0}, 0},
        // Fastest finger: T, 3T/4, T/2, then T/4 for all after.
        {RoundType::FastestFinger, 20, {true, true, 2, 0, 0}, 20},
        {RoundType::FastestFinger, 20, {true, true, 19, 1, 0}, 15},
        {RoundType::FastestFinger, 20, {true, true, 19, 2, 0}, 10},
        {RoundType::FastestFinger, 20, {true, true, 19, 3, 0}, 5},
        {RoundType::FastestFinger, 20, {true, true, 19, 11, 0}, 5},
        {RoundType::FastestFinger, 15, {true, true, 19, 1, 0}, 11},
        {RoundType::FastestFinger, 20, {true, false, 19, 0, 0}, 0},
        // High stakes: the stake won or lost; nothing staked counts as one quarter.
        {RoundType::HighStakes, 20, {true, true, 3, 0, 4}, 20},
        {RoundType::HighStakes, 20, {true, true, 3, 0, 1}, 5},
        {RoundType::HighStakes, 20, {true, true, 3, 0, 0}, 5},
        {RoundType::HighStakes, 20, {true, false, 3, 0, 3}, -15},
        {RoundType::HighStakes, 20, {false, false, 0, 0, 2}, -10},
        {RoundType::HighStakes, 20, {false, false, 0, 0, 0}, -5},
        {RoundType::HighStakes, 20, {true, true, 3, 0, 9}, 20},
        {RoundType::HighStakes, 10, {true, false, 3, 0, 1}, -3},
    };
    // The row index goes into each failure message, since the table rows carry no names.
    int row = 0;
    for (const auto& c : cases) {
        // Failing output names both the row and the round type's display name.
        EXPECT_EQ(rounds::points(c.type, c.seconds, c.answer), c.points)
            << "row " << row << ": " << rounds::typeName(c.type).toStdString();
        ++row;
    }
    // A score never drops below 0; it grows as ever.
    EXPECT_EQ(rounds::scoreAfter(10, -15), 0);
    // An already empty score stays at 0 on a loss rather than going negative.
    EXPECT_EQ(rounds::scoreAfter(0, -5), 0);
    EXPECT_EQ(rounds::scoreAfter(10, 5), 15);
    // Teams add up what their players keep: a player's loss stops at their own 0.
    const int anna = rounds::scoreAfter(rounds::scoreAfter(0, 20), -15);
    const int bo = rounds::scoreAfter(rounds::scoreAfter(0, 5), -20);
    const QList<teams::Standing> standing =
        teams::standings(teams::offeredTeams(2), {1, 1}, {anna, bo});
    EXPECT_EQ(standing.at(0).score, 5);
    // Each rule reads in one line with the round's numbers.
    EXPECT_EQ(rounds::ruleLine(RoundType::FastestFinger, 20),
              QStringLiteral("The first right answer scores 20, then 15, 10, and 5 for the rest."));
    // Stop-the-clock's rule text carries no number, even though T is passed.
    EXPECT_EQ(rounds::ruleLine(RoundType::StopTheClock, 20),
              QStringLiteral("A right answer scores the seconds left."));
}

TEST(QuestionKindTest, ArtistsComeFromTagsOrNamesAndAreFourDifferentOnes) {
    // Rock: four artists (one spelt twice); pop: two; a song with no artist at all.
    const std::vector<SongTags> tags{
        {QStringLiteral("ABBA"), {}, 1976, QStringLiteral("Pop")},
        {QStringLiteral("Abba"), {}, 1977, QStringLiteral("pop")},
        {QStringLiteral("Queen"), {}, 1975, QStringLiteral("Rock")},
        {QStringLiteral("Kiss"), {}, 1975, QStringLiteral("Rock")},
        {QStringLiteral("Rush"), {}, 1976, QStringLiteral("Rock")},
        {QStringLiteral("Yes"), {}, 1971, QStringLiteral("Rock")},
        {{}, {}, 0, QStringLiteral("Rock")},
        {{}, {}, 1980, QStringLiteral("Pop")},
        {QStringLiteral("Blondie"), {}, 1978, QStringLiteral("Pop")},
    };
    // Names run parallel to the tags and are used only where a song's artist tag is empty, here
    // songs 6 and 7.
    const QList<QString> names{
        {}, {}, {}, {}, {}, {}, QStringLiteral("untitled"), QStringLiteral("Madonna - Holiday"),
        {}};
    // With no artist tag, the artist is the part of the name before " - ".
    EXPECT_EQ(question::artistOf(tags[7], names[7]), QStringLiteral("Madonna"));
    // Song 6 has no artist, year 0 and a name without " - ", so only the song kind can be asked of
    // it.
    EXPECT_FALSE(question::canAsk(QuestionKind::Artist, tags[6], names[6]));
    EXPECT_FALSE(question::canAsk(QuestionKind::Year, tags[6], names[6]));
    EXPECT_TRUE(question::canAsk(QuestionKind::Song, tags[6], names[6]));
    EXPECT_TRUE(question::canAsk(QuestionKind::Artist, tags[7], names[7]));

    const question::ArtistIndex index(tags, names);
    // Of the nine songs, only song 6 yields no artist at all.
    EXPECT_EQ(index.usableSongs(), 8);
    // ASSERT stops the test here, because the draws below need an index that can serve.
    ASSERT_TRUE(index.canServe());
    const std::set<QString> rock{QStringLiteral("Queen"), QStringLiteral("Kiss"),
                                 QStringLiteral("Rush"), QStringLiteral("Yes")};
    const auto random = seeded(7);
    std::set<int> rightPlaces;
    for (int draw = 0; draw < 400; ++draw) {
        // Songs 0 and 1 are the two spellings of one artist; song 7's artist comes from its name.
        for (const int song : {0, 1, 2, 7, 8}) {
            for (const bool sameGenre : {false, true}) {
                const auto a = index.answersFor(song, sameGenre, random);
                const std::set<QString> distinct(a.answers.begin(), a.answers.end());
                ASSERT_EQ(distinct.size(), 4u) << song;
                // The right answer is compared case-folded, so either spelling of a tagged artist
                // counts.
                EXPECT_EQ(a.answers[static_cast<size_t>(a.rightSlot)].toCaseFolded(),
                          question::artistOf(tags[static_cast<size_t>(song)], names[song])
                              .toCaseFolded());
                rightPlaces.insert(a.rightSlot);
                // The rock genre has four artists: with "same genre" they are all rock.
                if (song == 2 && sameGenre) {
                    // Rock holds exactly four artists, so a same-genre draw for song 2 can only be
                    // those four.
                    EXPECT_EQ(distinct, rock);
                }
            }
        }
    }
    // Over all draws the right answer must have landed in each of the four slots.
    EXPECT_EQ(rightPlaces.size(), 4u) << "the right answer stands anywhere";
    // Three artists are not enough for the kind.
    const std::vector<SongTags> few{{QStringLiteral("A"), {}, 0, {}},
                                    {QStringLiteral("B"), {}, 0, {}},
                                    {QStringLiteral("C"), {}, 0, {}}};
    // Fewer than four distinct artists cannot fill four different answers.
    EXPECT_FALSE(question::ArtistIndex(few, {}).canServe());
}

TEST(QuestionKindTest, YearsAreFourNearbyYearsAtLeastTwoApart) {
    const auto random = seeded(11);
    // Where the right year may stand depends on the room above it: none when it is the latest.
    const struct {
        int year;
        int latest;
        size_t rightPlaces;
        size_t yearsSeen;
    } cases[] = {
        {1985, 2026, 4, 15}, {2026, 2026, 1, 10}, {1950, 2026, 4, 15}, {2001, 2003, 2, 11}};
    for (const auto& c : cases) {
        std::set<int> rightPlaces;
        std::set<int> seen;
        for (int draw = 0; draw < 2000; ++draw) {
            const auto a = question::yearAnswers(c.year, c.latest, random);
            ASSERT_EQ(a.answers[static_cast<size_t>(a.rightSlot)], c.year);
            // Answers come sorted in ascending order, which ties the right slot to how much room
            // lies above the year.
            ASSERT_TRUE(std::is_sorted(a.answers.begin(), a.answers.end()));
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_LE(std::abs(a.answers[i] - c.year), 10) << c.year;
                // The bound takes the larger of year and latest, so a right year later than latest
                // is still accepted as itself.
                EXPECT_LE(a.answers[i], std::max(c.year, c.latest)) << "never in the future";
                if (i > 0) {
                    EXPECT_GE(a.answers[i] - a.answers[i - 1], 2) << c.year;
                }
                seen.insert(a.answers[i]);
            }
            rightPlaces.insert(a.rightSlot);
        }
        EXPECT_EQ(rightPlaces.size(), c.rightPlaces) << c.year;
        // A lower bound only: the draws must produce varied wrong years, not the same four each
        // time.
        EXPECT_GE(seen.size(), c.yearsSeen) << c.year << ": the wrong years vary";
    }
}

TEST(ShowTest, RoundsFollowEachOtherAndAreRemembered) {
    const QList<Round> offered = Show::offered();
    // The offered show is four rounds in a fixed order of type and question kind.
    ASSERT_EQ(offered.size(), 4);
    EXPECT_EQ(offered.at(0).type, RoundType::PointBuilder);
    EXPECT_EQ(offered.at(0).kind, QuestionKind::Song);
    EXPECT_EQ(offered.at(1).type, RoundType::FastestFinger);
    EXPECT_EQ(offered.at(1).kind, QuestionKind::Artist);
    EXPECT_EQ(offered.at(2).type, RoundType::StopTheClock);
    EXPECT_EQ(offered.at(2).kind, QuestionKind::Year);
    EXPECT_EQ(offered.at(3).type, RoundType::HighStakes);

    // Each round gives a name, type, question kind and question count: 2 + 1 + 3 = 6 questions.
    const Show show({{QStringLiteral("One"), RoundType::PointBuilder, QuestionKind::Song, 2},
                     {QStringLiteral("Two"), RoundType::HighStakes, QuestionKind::Year, 1},
                     {QStringLiteral("Three"), RoundType::FastestFinger, QuestionKind::Artist, 3}});
    EXPECT_EQ(show.questionCount(), 6);
    // Questions count from 1; 0 and 7 lie outside the show, map to 0 and open no round.
    const int roundOf[] = {0, 1, 1, 2, 3, 3, 3, 0};
    const bool opens[] = {false, true, false, true, true, false, false, false};
    for (int q = 0; q <= 7; ++q) {
        EXPECT_EQ(show.roundOf(q), roundOf[q]) << q;
        EXPECT_EQ(show.opensRound(q), opens[q]) << q;
    }

    QSettings().clear();
    // With nothing stored, remembered() falls back to the offered show.
    EXPECT_EQ(Show::remembered(), offered) << "before any, the offered show";
    Show::remember(show.rounds());
    EXPECT_EQ(Show::remembered(), show.rounds());
    // A round the file does not describe whole is left out.
    QSettings().setValue(QStringLiteral("show/rounds/2/type"), QStringLiteral("Sudden death"));
    QSettings().setValue(QStringLiteral("show/rounds/3/questions"), 0);
    EXPECT_EQ(Show::remembered(), QList<Round>{show.rounds().at(0)});
}
