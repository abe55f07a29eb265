/*
 * Plays shows through GameModel. startShow loads twelve songs, two players and the given rounds
 * into state and starts the model. answer submits a right or wrong slot, and nextQuestion runs out
 * the reveal delay. QSignalSpy objects on the model's signals, the fixture's reveals and ended
 * lists, and the recording player's calls show what each step did. The tests cover title cards and
 * the kind each round asks, round scores and Play again, stakes, and the fallback to song
 * questions with pause holding a card.
 */
#include "tests/support/GameFixture.h"

#include <QSignalSpy>

#include <set>

// A show played through the game model: title cards, kinds, the rules of each round, stakes,
// the round scores, and Play again.
class ShowGameTest : public GameFixture {
protected:
    // Twelve songs by six artists over twelve years, and two players.
    void startShow(const QList<Round>& rounds, int seconds = 20) {
        songList(state, 12);
        players(state, 2, 0, seconds);
        // Artists repeat every six songs, so Artist 0 to Artist 5 have two songs each, and years
        // run from 1980 to 1991, so artist and year questions have enough different texts to
        // offer.
        std::vector<SongTags> tags;
        for (int s = 0; s < 12; ++s)
            tags.push_back({QStringLiteral("Artist %1").arg(s % 6),
                            {},
                            int16_t(1980 + s),
                            QStringLiteral("Pop")});
        // The rounds go on state before startGame gets it; the first test expects questionCount to
        // become their question sum, 2 + 1 + 1 = 4.
        state.rounds = rounds;
        model->startGame(state, state.songPaths, state.songNames, tags);
    }
    void answer(int player, bool right) {
        // ASSERT stops the test at a refused answer rather than letting it show up later as a
        // wrong score.
        ASSERT_TRUE(model->submitAnswer(player, right ? state.rightAnswer : wrongAnswerOf(state)));
    }
    void nextQuestion() { finishDelay(*model); }
};

TEST_F(ShowGameTest, RoundsOpenWithTheirTitleCardAndAskTheirKind) {
    QSignalSpy cards(model.get(), &GameModel::roundAnnounced);
    QSignalSpy opened(model.get(), &GameModel::questionOpened);
    startShow({{QStringLiteral("Songs"), RoundType::PointBuilder, QuestionKind::Song, 2},
               {QStringLiteral("Artists"), RoundType::FastestFinger, QuestionKind::Artist, 1},
               {QStringLiteral("Years"), RoundType::StopTheClock, QuestionKind::Year, 1}});
    EXPECT_EQ(state.questionCount, 4) << "the quiz length is the rounds' sum";
    // roundAnnounced fires once at start with round number 1 as its first argument, and no song
    // plays while the card stands.
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(model->titleCardShown());
    EXPECT_EQ(opened.size(), 0) << "no song under the title card";
    EXPECT_TRUE(player.calls.filter(QStringLiteral("playFile")).isEmpty());
    // The card stands its seconds, then the round's first question opens.
    for (int t = 1; t < GameModel::titleCardTicks; ++t)
        model->preludeTick();
    // After one tick fewer than titleCardTicks the card still shows; the next prelude tick opens
    // question 1.
    EXPECT_TRUE(model->titleCardShown());
    model->preludeTick();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(model->questionLine(), QStringLiteral("1 ~ What artist/song?"));
    answer(1, true);
    answer(2, false);
    nextQuestion();
    EXPECT_EQ(model->questionLine(), QStringLiteral("2 ~ What artist/song?"));
    answer(1, true);
    answer(2, true);
    nextQuestion();
    // Round 2's card: Enter goes on at once.
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(model->round(), 2);
    // continueShow ends the card at once, without waiting for its ticks.
    model->continueShow();
    EXPECT_EQ(model->questionLine(), QStringLiteral("3 ~ Who sings it?"));
    const std::set<QString> artists(model->answers().begin(), model->answers().end());
    EXPECT_EQ(artists.size(), 4u);
    for (const QString& a : artists)
        EXPECT_TRUE(a.startsWith(QStringLiteral("Artist "))) << a.toStdString();
    answer(2, true);
    answer(1, true);
    nextQuestion();
    model->continueShow();
    EXPECT_EQ(model->questionLine(), QStringLiteral("4 ~ When was it released?"));
    for (const QString& year : model->answers())
        EXPECT_GE(year.toInt(), 1970) << year.toStdString();
    answer(1, false);
    answer(2, false);
    nextQuestion();
    ASSERT_EQ(ended.size(), 1);

    // Point builder 10 + 10 for player 1, 10 for player 2; fastest finger: player 2 first (20),
    // player 1 second (15); the years: nothing.
    const GameResults& results = ended.at(0);
    ASSERT_EQ(results.rounds.size(), 3);
    // roundScores holds one list per player with one entry per round, and each final score is that
    // list's sum: 20 + 15 + 0 = 35 and 10 + 20 + 0 = 30.
    EXPECT_EQ(results.roundScores.at(0), (QList<int>{20, 15, 0}));
    EXPECT_EQ(results.roundScores.at(1), (QList<int>{10, 20, 0}));
    EXPECT_EQ(results.scores, (QList<int>{35, 30}));

    // Play again keeps the show: its first card again, the scores from 0.
    model->launchGame();
    // The first show announced three cards; Play again announces round 1's card again, which makes
    // four.
    EXPECT_EQ(cards.size(), 4);
    EXPECT_EQ(model->score(1), 0);
    EXPECT_EQ(model->roundScore(1, 1), 0);
    EXPECT_EQ(state.questionCount, 4);
}

TEST_F(ShowGameTest, StakesAreTakenWithTheAnswerButtonsBeforeEachSongAndNeverSinkBelowZero) {
    QSignalSpy shown(model.get(), &GameModel::stakesShown);
    QSignalSpy opened(model.get(), &GameModel::questionOpened);
    startShow({{QStringLiteral("Stakes"), RoundType::HighStakes, QuestionKind::Song, 2}});
    model->continueShow();
    // While staking, no question is open, so answers are refused.
    ASSERT_TRUE(model->staking());
    EXPECT_EQ(opened.size(), 0);
    EXPECT_FALSE(model->submitAnswer(1, 1)) << "no question is open yet";
    EXPECT_TRUE(model->submitStake(1, 4));
    EXPECT_FALSE(model->submitStake(1, 2)) << "one stake each";
    EXPECT_FALSE(model->submitStake(2, 5));
    EXPECT_TRUE(shown.isEmpty()) << "secret until everybody has staked";
    EXPECT_TRUE(model->submitStake(2, 2));
    ASSERT_EQ(shown.size(), 1);
    // stakesShown carries every stake in player order, and the question opens in the same step as
    // the last stake.
    EXPECT_EQ(shown.at(0).at(0).value<QList<int>>(), (QList<int>{4, 2}));
    ASSERT_EQ(opened.size(), 1);
    answer(1, true);
    answer(2, false);
    ASSERT_EQ(reveals.size(), 1);
    // Player 1's right answer on a stake of 4 is expected to show 20; player 2's wrong answer at
    // score 0 shows 0, not a negative.
    EXPECT_EQ(reveals.at(0).points, (QList<int>{20, 0})) << "player 2 had nothing to lose";
    nextQuestion();
    // Nobody stakes: the time runs out and each stakes one quarter.
    ASSERT_TRUE(model->staking());
    // No stake arrives within stakeTicks prelude ticks, so both players get a stake of 1.
    for (int t = 0; t < GameModel::stakeTicks; ++t)
        model->preludeTick();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(1).at(0).value<QList<int>>(), (QList<int>{1, 1}));
    answer(2, true);
    answer(1, false);
    // With stakes of 1, player 1's wrong answer costs 5 and player 2's right one gains 5: 20 − 5 =
    // 15 and 0 + 5 = 5.
    EXPECT_EQ(reveals.at(1).points, (QList<int>{-5, 5}));
    EXPECT_EQ(model->score(1), 15);
    EXPECT_EQ(model->score(2), 5);
}

TEST_F(ShowGameTest, AKindTheSongsCannotServeAsksForTheSongAndPauseHoldsTheCard) {
    songList(state, 8);
    players(state, 1, 0, 20);
    // No years, and one artist only.
    std::vector<SongTags> tags(8, SongTags{QStringLiteral("Solo"), {}, 0, {}});
    state.rounds = {{QStringLiteral("Years"), RoundType::StopTheClock, QuestionKind::Year, 1},
                    {QStringLiteral("Artists"), RoundType::StopTheClock, QuestionKind::Artist, 1}};
    model->startGame(state, state.songPaths, state.songNames, tags);
    // Every song has the artist Solo and year 0, so canAsk refuses both kinds, though songsFor
    // still counts all eight songs for artist questions.
    EXPECT_FALSE(model->canAsk(QuestionKind::Year));
    EXPECT_FALSE(model->canAsk(QuestionKind::Artist));
    EXPECT_EQ(model->songsFor(QuestionKind::Artist), 8);
    EXPECT_TRUE(model->preludeRunning());
    // Pause stops the card's prelude but leaves the card shown; resuming starts the prelude again.
    model->togglePause();
    ASSERT_TRUE(model->paused());
    EXPECT_FALSE(model->preludeRunning()) << "the card waits while paused";
    EXPECT_TRUE(model->titleCardShown());
    model->togglePause();
    EXPECT_TRUE(model->preludeRunning());
    // filter matches substrings, so this also finds no playFile call: nothing was played at all.
    EXPECT_TRUE(player.calls.filter(QStringLiteral("play")).isEmpty())
        << "resuming a card plays no song";
    model->continueShow();
    // Both rounds fall back to song questions, so the first answer slot holds a song name.
    EXPECT_EQ(model->questionLine(), QStringLiteral("1 ~ What artist/song?"));
    EXPECT_TRUE(state.songNames.contains(model->answers()[0]));
}
