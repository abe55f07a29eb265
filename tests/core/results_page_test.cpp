/*
 * Checks that resultsPage turns ResultsFacts into a list of print lines with fixed indents, bold
 * flags and a padded score column, and that team lines follow the players.
 */
#include "core/ResultsPage.h"

#include <gtest/gtest.h>

TEST(ResultsPage, LinesFollowTheLayout) {
    // The fields are given in order: the date, the time, the playlist path, the seconds to answer,
    // the question count, the player names, the player scores, a link, two empty lists, the winner
    // sentence, and two more empty lists.
    ResultsFacts facts{QStringLiteral("13-12-2026"),
                       QStringLiteral("14:05:09"),
                       QStringLiteral("/m/quiz.m3u"),
                       QStringLiteral("20"),
                       QStringLiteral("50"),
                       {QStringLiteral("Fifteen chars!!"), QStringLiteral("Ann")},
                       {QStringLiteral("312"), QStringLiteral("9")},
                       QStringLiteral("https://velkora.example.org/"),
                       {},
                       {},
                       QStringLiteral("Fifteen chars!! wins with 312 points."),
                       {},
                       {}};
    const QList<PrintLine> page = resultsPage(facts);
    ASSERT_EQ(page.size(), 18);
    // The first line is 30 spaces in bold, followed by four empty lines before the date.
    EXPECT_EQ(page[0].text, QString(30, QLatin1Char(' ')));
    EXPECT_TRUE(page[0].bold);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(page[i].text.isEmpty());
    EXPECT_EQ(page[5].text, QStringLiteral("          13-12-2026"));
    EXPECT_EQ(page[6].text, QStringLiteral("          14:05:09"));
    EXPECT_EQ(page[8].text, QStringLiteral("          m3u file: /m/quiz.m3u"));
    EXPECT_EQ(page[9].text, QStringLiteral("          time to answer: 20 seconds"));
    EXPECT_EQ(page[10].text, QStringLiteral("          number of questions: 50"));
    EXPECT_EQ(page[12].text, QStringLiteral("          Fifteen chars!! wins with 312 points."));
    EXPECT_TRUE(page[12].bold);
    EXPECT_TRUE(page[13].text.isEmpty());
    // A name of exactly fifteen characters meets "SCORE:" with no space between them, and the
    // shorter name is padded to the same fifteen characters.
    EXPECT_EQ(page[14].text, QStringLiteral("          Fifteen chars!!SCORE: 312"));
    EXPECT_EQ(page[15].text, QStringLiteral("          Ann            SCORE: 9"));
    // The link is indented further than the other lines, printed in bold, and given a points size
    // of 8.
    EXPECT_EQ(page[17].text, QStringLiteral("                 https://velkora.example.org/"));
    EXPECT_TRUE(page[17].bold);
    EXPECT_EQ(page[17].points, 8);
}

// Twelve players, one name of twenty characters, and teams: the score column moves out past the
// longest name for every line, and the teams follow the players, the winner first.
TEST(ResultsPage, LongNamesWidenTheScoreColumnAndTeamsFollowThePlayers) {
    ResultsFacts facts;
    for (int p = 1; p <= 12; ++p) {
        facts.names.append(p == 7 ? QStringLiteral("Alexandra Montgomery")
                                  : QStringLiteral("P%1").arg(p));
        facts.scores.append(QString::number(p));
    }
    facts.teamNames = {QStringLiteral("Blue team"), QStringLiteral("Red team")};
    facts.teamScores = {QStringLiteral("42"), QStringLiteral("36")};
    const QList<PrintLine> page = resultsPage(facts);
    // The winner sentence is left empty here, and the first player's line sits at index 12, where
    // that sentence stood in the test above.
    ASSERT_EQ(page.size(), 16 + 10 + 4);
    // The twenty-character name is followed by one space, and every other name, including the team
    // names, is padded to that same width.
    EXPECT_EQ(page[12].text, QStringLiteral("          P1                   SCORE: 1"));
    EXPECT_EQ(page[18].text, QStringLiteral("          Alexandra Montgomery SCORE: 7"));
    EXPECT_EQ(page[23].text, QStringLiteral("          P12                  SCORE: 12"));
    // An empty line and a bold "TEAMS" heading come between the players and the teams.
    EXPECT_TRUE(page[24].text.isEmpty());
    EXPECT_EQ(page[25].text, QStringLiteral("          TEAMS"));
    EXPECT_TRUE(page[25].bold);
    EXPECT_EQ(page[26].text, QStringLiteral("          Blue team            SCORE: 42"));
    EXPECT_EQ(page[27].text, QStringLiteral("          Red team             SCORE: 36"));
}
