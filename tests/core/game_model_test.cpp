/*
 * Tests GameModel on the fixture's state, recording player and captured reveals, results and
 * failures. Every test but one drives the clock, the reveal delay and the watcher by hand. A
 * question opens with the clock at secondsToAnswer and loses a second per clockTick. It times out
 * one tick after zero; the last answer closes it sooner. Three reveal-delay ticks then open the
 * next question. A right answer scores the seconds left when it was given.
 */
#include "tests/support/GameFixture.h"
#include "tests/support/TestFiles.h"

#include <QSignalSpy>

#include <limits>

class GameModelTest : public GameFixture {
protected:
    // True when the model took the answer, false when it refused it.
    bool answer(int p, int n) { return model->submitAnswer(p, n); }
};

// startGame(2, 50, 20) gives two players, 50 questions and 20 seconds. The fixture's song list
// ends at index 9. Scores are read for five players; those past the count read 0.
TEST_F(GameModelTest, GameStartOpensQuestionOne) {
    QSignalSpy started(model.get(), &GameModel::gameStarted);
    QSignalSpy opened(model.get(), &GameModel::questionOpened);
    startGame(2, 50, 20);
    EXPECT_EQ(started.count(), 1);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toInt(), 1);
    EXPECT_EQ(state.questionNumber, 1);
    EXPECT_EQ(state.lastSong, 9);
    EXPECT_EQ(model->clock(), 20);
    EXPECT_FALSE(model->clockWarning());
    EXPECT_TRUE(model->clockRunning());
    EXPECT_TRUE(model->pauseEnabled());
    EXPECT_FALSE(model->paused());
    EXPECT_TRUE(model->running());
    EXPECT_TRUE(model->answersOpen());
    EXPECT_TRUE(player.last().startsWith(QStringLiteral("playFile /nonexistent/")));
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(model->score(p), 0);
    // Four different song names, the right one in the right slot.
    const QString playing = player.last().mid(QStringLiteral("playFile ").size());
    // The played path is looked up in songPaths to find the name the right slot must show.
    const qsizetype index = state.songPaths.indexOf(playing);
    ASSERT_GE(index, 0);
    EXPECT_EQ(model->answers()[static_cast<size_t>(rightAnswer() - 1)], state.songNames.at(index));
    QStringList shown(model->answers().begin(), model->answers().end());
    shown.removeDuplicates();
    EXPECT_EQ(shown.size(), 4);
}

// Twenty ticks run the clock 19 down to 0, warning from 5. The 21st tick times out, stops the song
// and starts a three-tick reveal delay.
TEST_F(GameModelTest, ClockCountsDownWarnsFromFiveAndTimesOutOneTickAfterZero) {
    startGame(1, 50, 20);
    QSignalSpy clockChanges(model.get(), &GameModel::clockChanged);
    for (int expected = 19; expected >= 0; --expected) {
        model->clockTick();
        ASSERT_EQ(model->clock(), expected);
        EXPECT_EQ(model->clockWarning(), expected <= 5) << expected;
    }
    EXPECT_EQ(clockChanges.count(), 20);
    EXPECT_EQ(clockChanges.last().at(0).toInt(), 0);
    EXPECT_TRUE(clockChanges.last().at(1).toBool());
    EXPECT_TRUE(model->clockRunning());
    EXPECT_FALSE(model->revealDelayRunning());
    model->clockTick();
    EXPECT_FALSE(model->clockRunning());
    EXPECT_TRUE(model->revealDelayRunning());
    EXPECT_EQ(state.revealTicksLeft, 3);
    EXPECT_EQ(player.last(), QStringLiteral("stop"));
    // The time-out closes the question and its pause at once.
    EXPECT_FALSE(model->pauseEnabled());
    EXPECT_FALSE(model->answersOpen());

    // Nobody answered: revealed at the first delay tick, nobody scores.
    QSignalSpy shown(model.get(), &GameModel::answersShown);
    model->revealDelayTick();
    ASSERT_EQ(shown.count(), 1);
    // One entry per player, where 0 means no answer.
    EXPECT_EQ(shown.at(0).at(0).value<QList<int>>(), QList<int>{0});
    ASSERT_EQ(reveals.size(), 1);
    EXPECT_EQ(reveals[0].rightSlot, rightAnswer());
    EXPECT_EQ(reveals[0].answers, QList<int>{0});
    EXPECT_EQ(reveals[0].points, QList<int>{0});
    EXPECT_EQ(model->score(1), 0);
}

// After two ticks the clock shows 18, so the right answer earns 18 points.
TEST_F(GameModelTest, LastAnswerClosesTheQuestionAtOnce) {
    startGame(2, 50, 20);
    QSignalSpy taken(model.get(), &GameModel::answerTaken);
    model->clockTick();
    model->clockTick(); // 18 left
    EXPECT_TRUE(answer(1, rightAnswer()));
    model->watchQuestion();
    EXPECT_TRUE(model->clockRunning());
    // The first answer is taken but not shown, even after the watcher runs.
    EXPECT_TRUE(reveals.isEmpty()) << "answers stay secret until the reveal";
    EXPECT_EQ(state.answerCount, 1);
    EXPECT_TRUE(answer(2, wrongAnswer()));
    ASSERT_EQ(taken.count(), 2);
    EXPECT_EQ(taken.at(1).at(0).toInt(), 2);
    EXPECT_EQ(taken.at(1).at(1).toInt(), wrongAnswer());
    // Revealed by the last answer itself, without waiting for the watcher.
    EXPECT_FALSE(model->clockRunning());
    EXPECT_TRUE(model->revealDelayRunning());
    EXPECT_FALSE(model->pauseEnabled());
    EXPECT_EQ(model->clock(), 18) << "the clock stops where it stood";
    EXPECT_NE(player.last(), QStringLiteral("stop")) << "the song plays on";

    ASSERT_EQ(reveals.size(), 1);
    const GameModel::Reveal& reveal = reveals[0];
    EXPECT_EQ(reveal.rightSlot, rightAnswer());
    EXPECT_EQ(reveal.answers, (QList<int>{rightAnswer(), wrongAnswer()}));
    EXPECT_EQ(reveal.points, (QList<int>{18, 0}));
    EXPECT_EQ(reveal.scores, (QList<int>{18, 0}));
    EXPECT_EQ(model->score(1), 18);
    EXPECT_EQ(model->score(2), 0);
}

// Twelve players in three teams: the question stays open until the twelfth answer, and every
// team's sum is shown at the reveal and kept in the results, the winning team first.
TEST_F(GameModelTest, TwelvePlayersCloseTheQuestionWithTheLastAnswerAndTeamsSumTheirScores) {
    // One question in all, so finishing this question's delay ends the game.
    songList(state, 10);
    players(state, 12, 1, 20);
    state.teams = teams::offeredTeams(3);
    for (int p = 1; p <= 12; ++p)
        state.players(p).team = teams::dealtTo(p, 3);
    model->launchGame();
    model->clockTick(); // 19 left
    // Right: players 2, 5, 8, 11 (all Blue) and 3 (Green); everybody else wrong.
    for (int p = 1; p <= 11; ++p) {
        const bool right = p % 3 == 2 || p == 3;
        EXPECT_TRUE(answer(p, right ? rightAnswer() : wrongAnswer())) << p;
        model->watchQuestion();
        EXPECT_TRUE(model->answersOpen()) << "still open after " << p;
    }
    // There are only twelve players, so player 13 is refused.
    EXPECT_FALSE(answer(13, rightAnswer()));
    EXPECT_TRUE(reveals.isEmpty());
    EXPECT_TRUE(answer(12, wrongAnswer()));
    EXPECT_FALSE(model->answersOpen());
    ASSERT_EQ(reveals.size(), 1);
    const GameModel::Reveal& reveal = reveals[0];
    ASSERT_EQ(reveal.answers.size(), 12);
    // Index 10 is player 11, right with 19 seconds left.
    EXPECT_EQ(reveal.points.at(10), 19);
    ASSERT_EQ(reveal.teams.size(), 3);
    QList<std::pair<QString, int>> sums;
    for (const teams::Standing& standing : reveal.teams)
        sums.append({standing.name, standing.score});
    // Worked sums: Blue has four right answers at 19 (76), Green has player 3's 19, Red has
    // nothing. The teams are ordered by score.
    const QList<std::pair<QString, int>> expected{{QStringLiteral("Blue team"), 4 * 19},
                                                  {QStringLiteral("Green team"), 19},
                                                  {QStringLiteral("Red team"), 0}};
    EXPECT_EQ(sums, expected);
    EXPECT_EQ(reveal.teams.at(0).players, 4);

    finishDelay();
    ASSERT_EQ(ended.size(), 1);
    const GameResults& results = ended[0];
    EXPECT_EQ(results.names.size(), 12);
    EXPECT_EQ(results.playerTeams.size(), 12);
    EXPECT_EQ(results.teamStandings().at(0).name, QStringLiteral("Blue team"));
    EXPECT_EQ(results.teamStandings().at(0).score, 76);
    EXPECT_TRUE(results.options.contains(QStringLiteral("3 teams")));
}

// Seventeen ticks leave 3 seconds, so both right answers score 3. The third delay tick opens
// question 2 and sets revealTicksLeft back to -1.
TEST_F(GameModelTest, ThreeDelayTicksThenTheNextQuestionOpensClean) {
    startGame(2, 50, 20);
    for (int i = 0; i < 17; ++i)
        model->clockTick(); // 3 left: warning
    answer(1, rightAnswer());
    answer(2, rightAnswer());
    QSignalSpy cleared(model.get(), &GameModel::revealCleared);
    QSignalSpy opened(model.get(), &GameModel::questionOpened);
    model->revealDelayTick();
    model->revealDelayTick();
    model->watchQuestion();
    EXPECT_EQ(state.questionNumber, 1) << "still in the delay";
    // The third tick ends the delay, and the watcher acts on it at once.
    model->revealDelayTick();

    EXPECT_EQ(state.questionNumber, 2);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toInt(), 2);
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(state.revealTicksLeft, -1);
    EXPECT_EQ(model->clock(), 20);
    EXPECT_FALSE(model->clockWarning());
    EXPECT_TRUE(model->clockRunning());
    EXPECT_FALSE(model->revealDelayRunning());
    EXPECT_TRUE(model->pauseEnabled());
    EXPECT_TRUE(model->answersOpen());
    EXPECT_EQ(state.answerCount, 0);
    EXPECT_EQ(model->answerOf(1), 0);
    EXPECT_EQ(model->answerOf(2), 0);
    EXPECT_EQ(model->score(1), 3);
    EXPECT_EQ(model->score(2), 3);
}

TEST_F(GameModelTest, ScoresTheSecondsLeftIncludingZero) {
    // Three ticks leave 17 points. Twenty ticks leave the clock at 0 without a time-out, so a
    // right answer still counts and scores 0.
    for (const auto& [ticks, points] : {std::pair{3, 17}, std::pair{20, 0}}) {
        SCOPED_TRACE(points);
        reveals.clear();
        startGame(1, 50, 20);
        for (int i = 0; i < ticks; ++i)
            model->clockTick();
        answer(1, rightAnswer());
        ASSERT_EQ(reveals.size(), 1);
        EXPECT_EQ(reveals[0].answers, QList<int>{rightAnswer()});
        EXPECT_EQ(reveals[0].points, QList<int>{points});
        EXPECT_EQ(model->score(1), points);
    }
}

// Each player keeps the seconds left at their own answer: 29 for player 2 after one tick, 19 for
// player 1 after eleven.
TEST_F(GameModelTest, TwoRightPlayersEarnTheirOwnSeconds) {
    startGame(2, 50, 30);
    model->clockTick();
    answer(2, rightAnswer()); // 29 left
    for (int i = 0; i < 10; ++i)
        model->clockTick();
    answer(1, rightAnswer()); // 19 left
    EXPECT_EQ(model->score(1), 19);
    EXPECT_EQ(model->score(2), 29);
}

TEST_F(GameModelTest, OneAnswerPerPlayerPerQuestionCountedOnce) {
    startGame(2, 50, 20);
    EXPECT_TRUE(answer(1, 2));
    model->clockTick();
    EXPECT_FALSE(answer(1, 3));
    EXPECT_EQ(model->answerOf(1), 2);
    // The seconds left stay at 20, from the first answer, although the clock has moved on.
    EXPECT_EQ(model->secondsLeftOf(1), 20);
    EXPECT_EQ(state.answerCount, 1) << "a refused answer is not counted";
    model->watchQuestion();
    EXPECT_TRUE(model->clockRunning()) << "the question waits for player 2";
    // Not an answer at all.
    EXPECT_FALSE(answer(2, 0));
    // Only slots 1 to 4 are answers.
    EXPECT_FALSE(answer(2, 5));
    EXPECT_EQ(state.answerCount, 1);
}

// Eleven ticks time out a 10-second question. Player 1 answered at 10 and keeps those 10 points.
TEST_F(GameModelTest, NoAnswerAfterTheTimeOutAndTheQuestionIsStillRevealed) {
    startGame(2, 50, 10);
    answer(1, rightAnswer());
    for (int i = 0; i <= 10; ++i)
        model->clockTick(); // time-out
    EXPECT_FALSE(answer(2, rightAnswer()));
    EXPECT_EQ(state.answerCount, 1);
    EXPECT_EQ(model->answerOf(2), 0);
    model->watchQuestion();
    model->revealDelayTick();
    ASSERT_EQ(reveals.size(), 1);
    EXPECT_EQ(reveals[0].answers, (QList<int>{rightAnswer(), 0}));
    EXPECT_EQ(model->score(1), 10);
    EXPECT_FALSE(answer(2, 1));
}

TEST_F(GameModelTest, PauseOutsideAGameChangesNothingAndTwicePausesAndResumes) {
    // With no game running, toggling pause changes nothing and calls no player method.
    model->loadDefaults();
    model->togglePause();
    EXPECT_FALSE(model->paused());
    EXPECT_TRUE(player.calls.isEmpty());

    startGame(1, 50, 20);
    for (int i = 0; i < 4; ++i)
        model->clockTick();
    model->togglePause();
    EXPECT_TRUE(model->paused());
    EXPECT_FALSE(model->clockRunning());
    EXPECT_EQ(player.last(), QStringLiteral("pause"));
    model->togglePause();
    EXPECT_FALSE(model->paused());
    EXPECT_TRUE(model->clockRunning());
    EXPECT_EQ(player.last(), QStringLiteral("play"));
    // Four ticks left 16 seconds, and the clock resumes from there.
    EXPECT_EQ(model->clock(), 16);
    model->clockTick();
    EXPECT_EQ(model->clock(), 15);
}

// All five players answer, which puts the game into the reveal delay before the abandon.
TEST_F(GameModelTest, AbandonStopsTheWholeCycleAndPauseStaysOff) {
    startGame(5, 50, 20);
    for (int p = 1; p <= 5; ++p)
        answer(p, 1); // into the reveal delay
    const qsizetype songsBefore = player.calls.filter(QStringLiteral("playFile")).size();
    model->abandon();
    EXPECT_FALSE(model->clockRunning());
    EXPECT_FALSE(model->revealDelayRunning());
    EXPECT_TRUE(player.paused);
    EXPECT_EQ(state.questionNumber, 1);
    EXPECT_FALSE(model->answersOpen());
    EXPECT_FALSE(model->running());
    // Pause would resume the abandoned song and clock behind the wizard.
    EXPECT_FALSE(model->pauseEnabled());
    model->togglePause();
    EXPECT_TRUE(player.paused);
    EXPECT_FALSE(model->clockRunning());
    EXPECT_EQ(player.calls.filter(QStringLiteral("playFile")).size(), songsBefore)
        << "no song behind the wizard";
}

// After the answer, the song list is cut to two paths, so the next question cannot be opened. The
// game ends with player 1's 20 points, taken before any tick.
TEST_F(GameModelTest, SecondFailureOpeningAQuestionEndsTheGameWithTheScoresSoFar) {
    startGame(1, 50, 20);
    answer(1, rightAnswer());
    // The song list breaks down behind the game.
    state.songPaths = state.songPaths.mid(0, 2);
    finishDelay();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("four different songs")));
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended[0].scores, QList<int>{20});
    EXPECT_FALSE(model->clockRunning());
    EXPECT_FALSE(model->running());
}

// Worked scores: sixteen ticks leave 4 seconds, and player 1 is right 50 times for 200. On even
// questions player 3 answers two ticks later, at 2 seconds, for 25 × 2 = 50. On odd questions 16 +
// 6 ticks pass the 21 needed for the time-out.
TEST_F(GameModelTest, GameEndsAfterTheLastQuestionWithItsResultsAndTheNextGameStartsClean) {
    startGame(3, 50, 20);
    model->setNoSongTwice(true);
    state.playlistPath = QStringLiteral("/lists/party.m3u");
    for (int q = 1; q <= 50; ++q) {
        ASSERT_EQ(state.questionNumber, q);
        for (int i = 0; i < 16; ++i)
            model->clockTick(); // warning
        answer(1, rightAnswer());
        answer(2, wrongAnswer());
        // Player 3 answers every other question, right, after two more seconds.
        if (q % 2 == 0) {
            model->clockTick();
            model->clockTick();
            answer(3, rightAnswer());
        } else {
            for (int i = 0; i < 6; ++i)
                model->clockTick(); // past the time
        }
        finishDelay();
    }
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(state.questionNumber, 50) << "no 51st question";
    EXPECT_TRUE(player.paused);
    EXPECT_FALSE(model->clockRunning());
    EXPECT_FALSE(model->pauseEnabled());
    EXPECT_FALSE(model->running());
    // The warning from the last question stays set after the game ends.
    EXPECT_TRUE(model->clockWarning());
    const GameResults& results = ended[0];
    EXPECT_EQ(results.questions, 50);
    EXPECT_EQ(results.secondsToAnswer, 20);
    EXPECT_EQ(results.playlist, QStringLiteral("/lists/party.m3u"));
    EXPECT_EQ(results.names, (QList<QString>{"P1", "P2", "P3"}));
    EXPECT_EQ(results.scores, (QList<int>{200, 0, 50}));
    // For the hall of fame.
    EXPECT_EQ(results.devices, (QList<InputDevice>{InputDevice::KeySet1, InputDevice::KeySet2,
                                                   InputDevice::Joystick1}));
    EXPECT_EQ(results.rightAnswers, (QList<int>{50, 0, 25}));
    EXPECT_EQ(results.answersGiven, (QList<int>{50, 50, 25}));
    // Taken seconds count per answer given: 16 each for players 1 and 2, and 18 for player 3's 25
    // answers.
    EXPECT_EQ(results.secondsTaken, (QList<int>{50 * 16, 50 * 16, 25 * 18}));
    EXPECT_EQ(results.options, (QStringList{"random answers", "no song twice"}));
    EXPECT_TRUE(results.endedAt.isValid());

    // A new game: no warning, scores and answers reset, even the fifth player's.
    startGame(5, 50, 20);
    answer(5, 3);
    startGame(2, 50, 20);
    EXPECT_FALSE(model->clockWarning());
    EXPECT_EQ(model->answerOf(5), 0);
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(model->score(p), 0);
    EXPECT_EQ(state.questionNumber, 1);
    EXPECT_EQ(ended[0].scores, (QList<int>{200, 0, 50})) << "the snapshot keeps the old game";
}

TEST_F(GameModelTest, StartGameTakesTheWizardsSettingsAndSongs) {
    QuizSettings settings;
    players(state, 0);
    settings.playlistPath = QStringLiteral("/lists/a.m3u");
    settings.questionCount = 100;
    settings.secondsToAnswer = 30;
    settings.playerCount = 1;
    settings.players(1).name = QStringLiteral("Ann");
    settings.players(1).device = InputDevice::KeySet1;
    const QStringList paths = {QStringLiteral("/a/0.mp3"), QStringLiteral("/a/1.mp3"),
                               QStringLiteral("/a/2.mp3"), QStringLiteral("/a/3.mp3")};
    const QStringList names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                               QStringLiteral("D")};
    model->startGame(settings, paths, names);
    EXPECT_EQ(state.playlistPath, settings.playlistPath);
    EXPECT_EQ(state.questionCount, 100);
    EXPECT_EQ(state.playerCount, 1);
    // Player 1 chose KeySet1, so key set 1 belongs to player 1.
    EXPECT_EQ(state.keySetOwner(1), 1);
    EXPECT_EQ(state.players(1).name, QStringLiteral("Ann"));
    EXPECT_EQ(state.songPaths, paths);
    EXPECT_EQ(state.lastSong, 3);
    EXPECT_EQ(model->clock(), 30);
    EXPECT_EQ(model->results().names, QList<QString>{QStringLiteral("Ann")});
}

// Each of the names "Song 0" to "Song 4" is shared by two songs. Over 200 questions every set of
// four answers must show four different texts.
TEST_F(GameModelTest, SongsWithTheSameNameNeverShowTheSameTextTwiceInAQuestion) {
    // The same songs on an album and on a compilation: every name twice.
    songList(state, 10);
    for (int i = 0; i < 10; ++i)
        state.songNames[i] = QStringLiteral("Song %1").arg(i / 2);
    players(state, 1, 250, 20);
    model->launchGame();
    for (int q = 1; q <= 200; ++q) {
        ASSERT_EQ(state.questionNumber, q);
        QStringList shown(model->answers().begin(), model->answers().end());
        const QString playing = player.last().mid(QStringLiteral("playFile ").size());
        EXPECT_EQ(model->answers()[static_cast<size_t>(rightAnswer() - 1)],
                  state.songNames.at(state.songPaths.indexOf(playing)))
            << "question " << q;
        shown.removeDuplicates();
        ASSERT_EQ(shown.size(), 4) << "question " << q << ": " << shown.join(u'|').toStdString();
        answer(1, rightAnswer());
        finishDelay();
    }
    EXPECT_TRUE(failures.isEmpty());

    // Three different names among ten songs cannot make a question.
    for (int i = 0; i < 10; ++i)
        state.songNames[i] = QStringLiteral("Song %1").arg(i % 3);
    // The renaming leaves only three names, so the next question cannot be opened and the game
    // stops with a failure.
    answer(1, rightAnswer());
    finishDelay();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("four different songs")));
    EXPECT_FALSE(model->running());
}

// Real timers run here, on a 5 ms tick, and waitUntil polls up to its limit. The score still
// equals the clock's seconds left.
TEST_F(GameModelTest, AShorterTickSpeedsTheGameUpButScoresTheSameSeconds) {
    model->setTickInterval(5);
    startGame(1, 50, 10);
    // A few ticks of the clock, then the answer: the points are the clock's seconds left.
    ASSERT_TRUE(waitUntil([&] { return model->clock() <= 7; }, 2000));
    const int left = model->clock();
    ASSERT_GT(left, 0);
    answer(1, rightAnswer());
    EXPECT_EQ(model->score(1), left);
    // The reveal delay runs on the same short tick into question 2.
    ASSERT_TRUE(waitUntil([&] { return state.questionNumber == 2; }, 2000));
    EXPECT_EQ(model->clock(), 10);
}

namespace {

// One player on key set 1, 20 seconds to answer.
QuizSettings onePlayerOnKeys(int questions) {
    QuizSettings settings;
    settings.questionCount = questions;
    settings.secondsToAnswer = 20;
    settings.playerCount = 1;
    settings.players(1).device = InputDevice::KeySet1;
    return settings;
}

// The song number is the path's file name, e.g. "/a/3.mp3".
QStringList songPaths(int songs) {
    QStringList paths;
    for (int i = 0; i < songs; ++i)
        paths.append(QStringLiteral("/a/%1.mp3").arg(i));
    return paths;
}

} // namespace

// Only four gains are given at start. Song 3's is NaN and song 4 has none until setSongGain.
TEST_F(GameModelTest, EvenLoudnessPlaysEachSongWithItsGainOnceKnown) {
    const QuizSettings settings = onePlayerOnKeys(100);
    const QStringList paths = songPaths(5);
    const float unknown = std::numeric_limits<float>::quiet_NaN();
    // Song 4 was measured after Start!; song 3 never is.
    model->startGame(settings, paths, {"A", "B", "C", "D", "E"}, {}, {-6.0f, 2.5f, -1.0f, unknown});
    model->setSongGain(4, 4.0f);
    // Song 3's unknown gain plays as 0, and song 4 uses the 4.0 set after the start.
    const float expected[] = {-6.0f, 2.5f, -1.0f, 0.0f, 4.0f};
    const auto gainOfLastSong = [&] {
        const QString playing = player.last().mid(QStringLiteral("playFile ").size());
        return std::pair{static_cast<int>(paths.indexOf(playing)), player.gains.last()};
    };
    QSignalSpy switched(model.get(), &GameModel::evenLoudnessChanged);
    for (const bool on : {false, true}) {
        model->setEvenLoudness(on);
        for (int q = 0; q < 30; ++q) {
            answer(1, rightAnswer());
            finishDelay();
            const auto [song, gain] = gainOfLastSong();
            ASSERT_GE(song, 0);
            EXPECT_EQ(gain, on ? expected[song] : 0.0f) << "song " << song << (on ? " on" : " off");
        }
    }
    // Setting false while already off emits nothing, so only the switch on counts.
    EXPECT_EQ(switched.count(), 1) << "switched on once; off was already so";
}

TEST_F(GameModelTest, EvenLoudnessLevelsWhatEachQuestionPlays) {
    const QuizSettings settings = onePlayerOnKeys(4);
    const QStringList paths = songPaths(6);
    QList<std::tuple<QString, double, double>> levelled;
    // The stub records each measured excerpt and reports 3.5 for all of them.
    model->setExcerptLeveller([&](const QString& path, double start, double seconds) {
        levelled.append({path, start, seconds});
        return 3.5f;
    });
    QSignalSpy drawn(model.get(), &GameModel::nextExcerptDrawn);
    model->setEvenLoudness(true);
    model->setStartSomewhere(true);
    const std::vector<float> songGains(6, -2.0f);
    model->startGame(settings, paths, {"A", "B", "C", "D", "E", "F"}, {}, songGains,
                     std::vector<int>(6, 200000));
    // The first question's excerpt is measured on the spot.
    ASSERT_EQ(levelled.size(), 1);
    EXPECT_EQ(std::get<0>(levelled[0]), state.currentSong);
    EXPECT_EQ(std::get<1>(levelled[0]), player.starts.last());
    // The excerpt measured is the question's 20 seconds to answer, from the chosen start.
    EXPECT_EQ(std::get<2>(levelled[0]), 20.0);
    EXPECT_EQ(player.gains.last(), 3.5f);

    // The next question's song and start are drawn at once, to be measured meanwhile.
    ASSERT_EQ(drawn.count(), 1);
    const QString next = drawn.last().at(0).toString();
    const double nextStart = drawn.last().at(1).toDouble();
    // With 200 s songs the start is at least 10%, that is 20 s.
    EXPECT_GE(nextStart, 20.0);
    EXPECT_EQ(drawn.last().at(2).toDouble(), 20.0);
    // Only a gain for the same song and the same start is used, so the first call is ignored.
    model->setExcerptGain(next, nextStart + 1, 9.0f); // another excerpt: not this question's
    model->setExcerptGain(next, nextStart, -4.0f);
    answer(1, rightAnswer());
    finishDelay();
    EXPECT_EQ(player.last(), QStringLiteral("playFile ") + next);
    EXPECT_EQ(player.starts.last(), nextStart);
    EXPECT_EQ(player.gains.last(), -4.0f);
    EXPECT_EQ(levelled.size(), 1) << "only Start! waits for a measurement";

    // Not measured in time: the song's own gain.
    ASSERT_EQ(drawn.count(), 2);
    answer(1, rightAnswer());
    finishDelay();
    // No excerpt gain was set for question 3, so its song's own gain of -2 is played.
    EXPECT_EQ(player.gains.last(), -2.0f);
    // The last question has no next one to draw.
    answer(1, rightAnswer());
    finishDelay();
    EXPECT_EQ(state.questionNumber, 4);
    // Questions 2, 3 and 4 were each drawn ahead once. The last question has no next one to draw.
    EXPECT_EQ(drawn.count(), 3);
}
