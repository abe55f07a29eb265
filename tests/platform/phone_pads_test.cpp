/*
 * Plays quiz games through PhonePads over real loopback WebSocket channels, checking what each
 * phone is told and which presses count. The fixture seats players 2 and 3 on phones and opens one
 * socket per seat. It keeps every JSON message each phone receives, indexed by player number, and
 * tests read the newest one to learn a pad's phase and fields. Presses go out as {"press":n} text
 * frames through PhoneServer to PhonePads and the AnswerRouter, and the tests then check the
 * model's answers, stakes and scores. Checks on messages poll with waitUntil, because the messages
 * arrive on the event loop.
 */
#include "core/AnswerRouter.h"
#include "platform/PhonePads.h"
#include "platform/PhoneServer.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include <memory>
#include <vector>

// A game with phone players: the pads follow it over real channels on loopback, and their presses
// answer for their players only.
class PhonePadsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        server.setAddress(QHostAddress::LocalHost);
        pads = std::make_unique<PhonePads>(*model, server);
        router = std::make_unique<AnswerRouter>(*model);
        router->addDevice(*pads);
        songList(state, 10);
        // The first test relies on these players having a two-question game and a 20-second clock:
        // three ticks leave 17 seconds.
        players(state, 3, 2, 20);
        // Player 1 on the keyboard, players 2 and 3 on phones.
        state.players(2).device = state.players(3).device = InputDevice::Phone;
        for (int p = 2; p <= 3; ++p)
            connectPhone(p);
        // Setup fails here, before any test body runs, if either phone never reached its seat.
        ASSERT_TRUE(waitUntil([this] { return server.isConnected(2) && server.isConnected(3); }));
    }

    // Asks the server for seat p's link on each call and opens a real socket to its channel. Each
    // text frame is parsed as JSON and appended to heard[p], so the history stays in arrival
    // order. The socket is the connection's context object, so the handler is dropped with the
    // socket. Storing into phones[p] replaces any earlier socket for that seat.
    void connectPhone(int p) {
        const QUrl url = channelOf(server.seat(p));
        auto socket = std::make_unique<QWebSocket>();
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived, socket.get(),
                         [this, p](const QString& text) {
                             heard[static_cast<size_t>(p)].push_back(
                                 QJsonDocument::fromJson(text.toUtf8()).object());
                         });
        socket->open(url);
        phones[static_cast<size_t>(p)] = std::move(socket);
    }

    // Returns an empty object until phone p hears something. Lookups on it give an empty string, 0
    // or false, so a waitUntil on a field keeps polling instead of failing.
    QJsonObject last(int p) const {
        const auto& messages = heard[static_cast<size_t>(p)];
        return messages.empty() ? QJsonObject() : messages.back();
    }
    bool lastPhaseIs(int p, const char* phase) const {
        return last(p).value(QLatin1String("phase")).toString() == QLatin1String(phase);
    }
    // Only queues the frame on p's socket and does not wait for it to arrive, so callers wait on
    // the model or on the server's pressed signal.
    void press(int p, int n) {
        phones[static_cast<size_t>(p)]->sendTextMessage(QStringLiteral(R"({"press":%1})").arg(n));
    }

    PhoneServer server;
    std::unique_ptr<PhonePads> pads;
    std::unique_ptr<AnswerRouter> router;
    // Indexed by player number, so slot 0 is never used and slot count is the last player.
    std::array<std::unique_ptr<QWebSocket>, PlayerArray::count + 1> phones;
    std::array<std::vector<QJsonObject>, PlayerArray::count + 1> heard;
};

// Follows one game from its first open question through answered, revealed, the next question and
// over, then a relaunch on the same sockets.
TEST_F(PhonePadsTest, PadsFollowTheGameFromTheFirstQuestionToTheFinalScoreAndIntoTheNext) {
    model->launchGame();
    ASSERT_TRUE(waitUntil([this] { return lastPhaseIs(2, "open") && lastPhaseIs(3, "open"); }));
    EXPECT_EQ(last(2).value(QLatin1String("name")).toString(), QStringLiteral("P2"));
    EXPECT_EQ(last(2).value(QLatin1String("question")).toInt(), 1);
    EXPECT_EQ(last(2).value(QLatin1String("questions")).toInt(), 2);

    const int right = rightAnswer();
    const int wrong = wrongAnswer();
    // The phones must show the countdown before anyone presses, and player 2's right press later
    // scores exactly these 17.
    for (int i = 0; i < 3; ++i)
        model->clockTick(); // 17 seconds left
    ASSERT_TRUE(waitUntil([this] {
        return last(3).value(QLatin1String("secondsLeft")).toInt() == 17;
    })) << "the phones count the seconds down";
    press(2, right);
    ASSERT_TRUE(waitUntil([this] { return lastPhaseIs(2, "answered"); }));
    EXPECT_EQ(last(2).value(QLatin1String("answer")).toInt(), right);
    EXPECT_EQ(model->answerOf(2), right);
    EXPECT_TRUE(lastPhaseIs(3, "open")) << "only the pressing player's pad changes";
    // A second press of the same player reaches the quiz, and is not taken.
    QSignalSpy pressesHeard(&server, &PhoneServer::pressed);
    press(2, wrong);
    press(3, wrong);
    ASSERT_TRUE(waitUntil([&] {
        return lastPhaseIs(3, "answered") &&
               std::any_of(pressesHeard.begin(), pressesHeard.end(), [&](const QList<QVariant>& p) {
                   return p.at(0).toInt() == 2 && p.at(1).toInt() == wrong;
               });
    })) << "player 2's second press never reached the quiz";
    EXPECT_EQ(model->answerOf(2), right);
    // Two answers are counted, not three: the repeat press added nothing.
    EXPECT_EQ(state.answerCount, 2);

    // The key-set player answers last: the reveal reaches the phones.
    model->submitAnswer(1, wrong);
    // The reveal only goes out once all three players have answered, the keyboard player last.
    ASSERT_TRUE(
        waitUntil([this] { return lastPhaseIs(2, "revealed") && lastPhaseIs(3, "revealed"); }));
    EXPECT_TRUE(last(2).value(QLatin1String("right")).toBool());
    EXPECT_EQ(last(3).value(QLatin1String("rightAnswer")).toInt(), right)
        << "a wrong phone is told the right answer";
    // A right press with 17 seconds left earns 17 points, and that is also the whole score after
    // one question.
    EXPECT_EQ(last(2).value(QLatin1String("points")).toInt(), 17);
    EXPECT_EQ(last(2).value(QLatin1String("score")).toInt(), 17);
    EXPECT_FALSE(last(3).value(QLatin1String("right")).toBool());
    EXPECT_EQ(last(3).value(QLatin1String("points")).toInt(), 0);

    finishDelay();
    ASSERT_TRUE(
        waitUntil([this] { return last(2).value(QLatin1String("question")).toInt() == 2; }));
    EXPECT_TRUE(lastPhaseIs(2, "open"));
    // The score carries into question 2 unchanged.
    EXPECT_EQ(last(2).value(QLatin1String("score")).toInt(), 17);
    press(2, 1);
    press(3, 1);
    ASSERT_TRUE(waitUntil([this] { return state.answerCount == 2; }));
    model->submitAnswer(1, 1);
    finishDelay();
    // The last question's delay ends the game exactly once.
    ASSERT_EQ(ended.size(), 1);
    ASSERT_TRUE(waitUntil([this] { return lastPhaseIs(2, "over") && lastPhaseIs(3, "over"); }));
    EXPECT_EQ(last(2).value(QLatin1String("score")).toInt(), model->score(2));
    // Player 2 answered right once, 3 never, 1 (on the keys) never.
    EXPECT_EQ(last(2).value(QLatin1String("place")).toString(),
              QStringLiteral("You finished 1st of 3."));
    EXPECT_EQ(last(3).value(QLatin1String("place")).toString(),
              QStringLiteral("You finished 2nd of 3, tied with P1."));

    // Play again: the same phones, on the same channels, see the next game from its start.
    EXPECT_TRUE(server.isListening()) << "the phones keep their seats after the game";
    EXPECT_EQ(phones[2]->state(), QAbstractSocket::ConnectedState);
    // Relaunching must reset the pads to question 1 with score 0 without reconnecting any phone.
    model->launchGame();
    ASSERT_TRUE(waitUntil([this] { return lastPhaseIs(2, "open") && lastPhaseIs(3, "open"); }));
    EXPECT_EQ(last(2).value(QLatin1String("question")).toInt(), 1);
    EXPECT_EQ(last(2).value(QLatin1String("score")).toInt(), 0);
    press(2, rightAnswer());
    ASSERT_TRUE(waitUntil([this] { return model->answerOf(2) != 0; }));
}

TEST_F(PhonePadsTest, NoPressCountsWhilePausedOrForAPlayerWhoIsNotOnAPhone) {
    model->launchGame();
    ASSERT_TRUE(waitUntil([this] { return lastPhaseIs(2, "open"); }));
    EXPECT_FALSE(last(2).value(QLatin1String("paused")).toBool());
    model->togglePause();
    // Every phone hears of the pause.
    ASSERT_TRUE(waitUntil([this] {
        return last(2).value(QLatin1String("paused")).toBool() &&
               last(3).value(QLatin1String("paused")).toBool();
    }));
    // A press reaches the pads in the same turn as the server hears it.
    QSignalSpy heardByServer(&server, &PhoneServer::pressed);
    // The server hears this press while the game is paused, but no answer is counted.
    press(2, 1);
    ASSERT_TRUE(waitUntil([&] { return heardByServer.count() == 1; }));
    EXPECT_EQ(state.answerCount, 0);
    model->togglePause();
    ASSERT_TRUE(waitUntil([this] { return !last(2).value(QLatin1String("paused")).toBool(); }));
    EXPECT_TRUE(lastPhaseIs(2, "open"));
    // Player 3 leaves the phones for the keyboard: the seat's presses no longer answer.
    state.players(3).device = InputDevice::KeySet2;
    press(3, 2);
    press(2, 2);
    // A count of 3 means the paused press plus these two. Only player 2's counts, so answerCount
    // becomes 1.
    ASSERT_TRUE(waitUntil([&] { return heardByServer.count() == 3; }));
    EXPECT_EQ(state.answerCount, 1);
    EXPECT_EQ(model->answerOf(3), 0);
    EXPECT_EQ(model->answerOf(2), 2);
}

// Twelve players, eleven of them on phones from one address at once: every phone holds its own
// channel, the question closes at the twelfth answer, and every pad is told the reveal.
TEST_F(PhonePadsTest, ElevenPhonesAndAKeyboardPlayerCloseTheQuestionTogether) {
    // Reseeds twelve players. Seats 2 and 3 already have phones from SetUp, so only seats 4 to 12
    // connect here.
    players(state, 12, 2, 20);
    for (int p = 2; p <= 12; ++p) {
        state.players(p).device = InputDevice::Phone;
        if (p > 3)
            connectPhone(p);
    }
    ASSERT_TRUE(waitUntil([this] {
        for (int p = 2; p <= 12; ++p)
            if (!server.isConnected(p))
                return false;
        return true;
    }));
    model->launchGame();
    // One tick leaves 19 seconds, the clock value expected when the last answer closes the
    // question.
    model->clockTick();
    ASSERT_TRUE(waitUntil([this] { return lastPhaseIs(12, "open"); }));
    for (int p = 2; p <= 12; ++p)
        press(p, 1 + p % 4);
    ASSERT_TRUE(waitUntil([this] { return state.answerCount == 11; }));
    EXPECT_TRUE(model->answersOpen()) << "the keyboard player has not answered";
    model->submitAnswer(1, 1);
    // The question closes in the same call as the twelfth answer, without waiting for the event
    // loop.
    EXPECT_FALSE(model->answersOpen());
    EXPECT_EQ(model->clock(), 19) << "closed by the last answer, not the clock";
    for (int p = 2; p <= 12; ++p) {
        ASSERT_TRUE(waitUntil([this, p] { return lastPhaseIs(p, "revealed"); })) << p;
        EXPECT_EQ(last(p).value(QLatin1String("answer")).toInt(), 1 + p % 4) << p;
        EXPECT_EQ(last(p).value(QLatin1String("score")).toInt(), model->score(p)) << p;
    }
}

TEST_F(PhonePadsTest, APhoneSeesEachRoundsCardAndStakesWithItsButtons) {
    // Two rounds of one question each: the first scores a flat 10, the second is played for
    // stakes.
    state.rounds = {{QStringLiteral("Warm-up"), RoundType::PointBuilder, QuestionKind::Song, 1},
                    {QStringLiteral("All in"), RoundType::HighStakes, QuestionKind::Song, 1}};
    model->launchGame();
    ASSERT_TRUE(waitUntil([this] { return lastPhaseIs(2, "round"); }));
    EXPECT_EQ(last(2).value(QLatin1String("title")).toString(), QStringLiteral("Round 1: Warm-up"));
    EXPECT_EQ(last(2).value(QLatin1String("rule")).toString(),
              QStringLiteral("Every right answer scores 10, however fast."));
    // Nobody has scored yet, so the first round card carries an empty place.
    EXPECT_EQ(last(2).value(QLatin1String("place")).toString(), QString()) << "nobody leads yet";
    model->continueShow();
    ASSERT_TRUE(waitUntil([this] { return lastPhaseIs(2, "open"); }));
    press(2, rightAnswer());
    press(3, wrongAnswer());
    ASSERT_TRUE(waitUntil([this] { return state.answerCount == 2; }));
    model->submitAnswer(1, wrongAnswer());
    finishDelay();
    // After player 2's right answer, the next round card shows P2 with 10 and both other players
    // with 0.
    ASSERT_TRUE(waitUntil([this] { return lastPhaseIs(3, "round"); }));
    // The second card says where each stands: P2 alone scored.
    EXPECT_EQ(last(2).value(QLatin1String("place")).toString(),
              QStringLiteral("You are 1st of 3."));
    EXPECT_EQ(last(3).value(QLatin1String("place")).toString(),
              QStringLiteral("You are 2nd of 3."));
    EXPECT_EQ(last(2).value(QLatin1String("score")).toInt(), 10);
    model->continueShow();

    // The stakes: each button stakes its quarters; the keyboard player stakes by key.
    ASSERT_TRUE(waitUntil([this] { return lastPhaseIs(2, "stake"); }));
    EXPECT_FALSE(last(2).value(QLatin1String("staked")).toBool());
    // The fourth button reads "20 points". Pressing it sets stakeOf to 4, and the open pad later
    // shows a stake of 20; button 2 shows a stake of 10.
    EXPECT_EQ(last(2).value(QLatin1String("answers")).toArray().at(3).toString(),
              QStringLiteral("20 points"));
    press(2, 4);
    ASSERT_TRUE(waitUntil([this] { return last(2).value(QLatin1String("staked")).toBool(); }));
    EXPECT_EQ(model->stakeOf(2), 4);
    EXPECT_FALSE(last(3).value(QLatin1String("staked")).toBool()) << "each pad its own stake";
    press(3, 2);
    ASSERT_TRUE(waitUntil([this] { return model->stakeOf(3) == 2; }));
    EXPECT_TRUE(model->staking()) << "the keyboard player has not staked";
    // The keyboard player's stake is the last one, and it opens the question.
    model->submitStake(1, 1);
    // The question opens with each phone's stake on it, then the stake won or lost.
    ASSERT_TRUE(waitUntil([this] { return lastPhaseIs(2, "open") && lastPhaseIs(3, "open"); }));
    EXPECT_EQ(last(2).value(QLatin1String("stake")).toInt(), 20);
    EXPECT_EQ(last(3).value(QLatin1String("stake")).toInt(), 10);
    press(2, wrongAnswer());
    press(3, rightAnswer());
    ASSERT_TRUE(waitUntil([this] { return state.answerCount == 2; }));
    model->submitAnswer(1, rightAnswer());
    ASSERT_TRUE(
        waitUntil([this] { return lastPhaseIs(2, "revealed") && lastPhaseIs(3, "revealed"); }));
    // P2 staked 20 holding 10 and answered wrong, yet lost only 10 because the score stops at 0.
    // P3 staked 10 and gained 10.
    EXPECT_EQ(last(2).value(QLatin1String("points")).toInt(), -10) << "down to 0 from 10";
    EXPECT_EQ(last(2).value(QLatin1String("score")).toInt(), 0);
    EXPECT_EQ(last(3).value(QLatin1String("points")).toInt(), 10);
}
