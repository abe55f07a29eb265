/*
 * Tests the standings functions on per-player scores, where index i holds player i + 1. They cover
 * the ordered table of places, a player's place with shared places and skipped ones, ordinals, the
 * winner line (for players or teams), each phone's place line, and the podium steps.
 */
#include "core/FinalStandings.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

namespace {
const QList<QString> names{QStringLiteral("Anna"), QStringLiteral("Bo"), QStringLiteral("Cy"),
                           QStringLiteral("Dee")};
} // namespace

// Example {0, 10, 10, 0}: players 2 and 3 share 1st, place 2 is skipped, and players 1 and 4 share
// 3rd. Tied players keep their player order in the table.
TEST(FinalStandings, EqualScoresShareAPlaceAndThePlacesAfterThemAreSkipped) {
    const struct {
        QList<int> scores;
        QList<int> placeOfPlayer; // players 1 to n
        QList<int> playersInOrder;
    } cases[] = {
        {{90, 240, 180, 30}, {3, 1, 2, 4}, {2, 3, 1, 4}},
        {{180, 240, 180, 90}, {2, 1, 2, 4}, {2, 1, 3, 4}},
        {{50, 50, 50, 50}, {1, 1, 1, 1}, {1, 2, 3, 4}},
        {{0, 10, 10, 0}, {3, 1, 1, 3}, {2, 3, 1, 4}},
        {{7}, {1}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.scores.begin(), c.scores.end())));
        const QList<standings::Place> table = standings::places(c.scores);
        ASSERT_EQ(table.size(), c.scores.size());
        for (qsizetype i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table.at(i).player, c.playersInOrder.at(i)) << i;
            EXPECT_EQ(table.at(i).score, c.scores.at(table.at(i).player - 1));
            EXPECT_EQ(standings::placeOf(c.scores, table.at(i).player),
                      c.placeOfPlayer.at(table.at(i).player - 1));
        }
    }
    // Player 3 does not exist among two scores, so the place is 0.
    EXPECT_EQ(standings::placeOf({10, 20}, 3), 0);
}

// 11, 12 and 13 take "th" and so does 111, while 101 and 21 take "st". The suffix follows the last
// two digits.
TEST(FinalStandings, OrdinalsReadAsSpoken) {
    const std::pair<int, const char*> cases[] = {
        {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},     {11, "11th"},  {12, "12th"},
        {13, "13th"}, {21, "21st"}, {22, "22nd"}, {111, "111th"}, {101, "101st"}};
    for (const auto& [number, text] : cases)
        EXPECT_EQ(standings::ordinal(number), QString::fromLatin1(text)) << number;
}

// Several winners' names are joined with commas and a final "and". One point is singular. A single
// player "scored" rather than wins. Names pass through unchanged, markup included, and no players
// gives an empty line.
TEST(FinalStandings, TheWinnerIsNamedTiesAreSharedAndTeamsWinAsTeams) {
    const struct {
        QList<QString> names;
        QList<int> scores;
        const char* line;
    } cases[] = {
        {names, {90, 240, 180, 30}, "Bo wins with 240 points."},
        {names, {240, 90, 240, 30}, "Anna and Cy share the win with 240 points."},
        {names, {1, 1, 1, 0}, "Anna, Bo and Cy share the win with 1 point."},
        {names, {0, 0, 0, 0}, "Nobody scored."},
        {{QStringLiteral("Anna")}, {120}, "Anna scored 120 points."},
        {{QStringLiteral("<b>Bo</b>"), QStringLiteral("Anna")},
         {5, 1},
         "<b>Bo</b> wins with 5 points."},
        {{}, {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(standings::winnerLine(c.names, c.scores), QString::fromUtf8(c.line)) << c.line;

    // Given the team table, the line names the team: Blue's 300 beats Red's 260, although players
    // 1 and 2 of the player scores have 200 each.
    QList<teams::Standing> teamTable{{2, QStringLiteral("Blue team"), 0x0000ff, 300, 2},
                                     {1, QStringLiteral("Red team"), 0xff0000, 260, 2}};
    EXPECT_EQ(standings::winnerLine(names, {200, 200, 60, 100}, teamTable),
              QStringLiteral("Blue team wins with 300 points."))
        << "in teams the team wins, even where a player of another team scored most";
    teamTable[1].score = 300;
    EXPECT_EQ(standings::winnerLine(names, {200, 200, 100, 100}, teamTable),
              QStringLiteral("Blue team and Red team share the win with 300 points."));
}

// The tie list names the other players on the same place, not the one asking. A player outside the
// scores gets an empty string.
TEST(FinalStandings, EachPhoneIsToldItsPlaceAndWhoItSharesItWith) {
    const QList<int> scores{180, 240, 180, 30};
    EXPECT_EQ(standings::placeLine(names, scores, 2), QStringLiteral("You finished 1st of 4."));
    EXPECT_EQ(standings::placeLine(names, scores, 1),
              QStringLiteral("You finished 2nd of 4, tied with Cy."));
    EXPECT_EQ(standings::placeLine(names, scores, 4), QStringLiteral("You finished 4th of 4."));
    EXPECT_EQ(standings::placeLine(names, {5, 5, 5}, 3),
              QStringLiteral("You finished 1st of 3, tied with Anna and Bo."));
    EXPECT_EQ(standings::placeLine(names, scores, 5), QString());
}

// Only places 1 to 3 are kept. For {180, 240, 180, 90} the tie takes 2nd and skips 3rd, so player
// 4, 4th, is off the podium and there are only two steps.
TEST(FinalStandings, ThePodiumHoldsTheFirstThreePlacesTiedPlayersOnOneStep) {
    const struct {
        QList<int> scores;
        QList<QList<int>> steps; // the players on each step, the winners first
    } cases[] = {
        {{90, 240, 180, 30}, {{2}, {3}, {1}}},
        {{180, 240, 180, 90}, {{2}, {1, 3}}}, // 90 is 4th: off the podium
        {{50, 50, 50, 20}, {{1, 2, 3}}},
        {{10, 20}, {{2}, {1}}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.scores.begin(), c.scores.end())));
        const QList<QList<standings::Place>> steps = standings::podium(c.scores);
        ASSERT_EQ(steps.size(), c.steps.size());
        for (qsizetype s = 0; s < steps.size(); ++s) {
            QList<int> players;
            for (const standings::Place& p : steps.at(s))
                players.append(p.player);
            EXPECT_EQ(players, c.steps.at(s)) << s;
        }
    }
}
