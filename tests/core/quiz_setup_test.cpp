/*
 * Drives QuizSetup directly, without a window, and checks its rules through return values, getters
 * and QSignalSpy counts. Each test chooses a player count and then, for each player, sets a name,
 * chooses a device and hands over. It then feeds captured input (keys, held joystick buttons or
 * phone presses) until four answers are stored, which moves on to the next player or to a later
 * step. Later tests cover teams, Back and return to the settings, and a lobby where phones join as
 * guests and become players when the quiz starts. The fixture restarts the setup from default
 * settings before each test.
 */
#include "core/QuizSetup.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Builds the flags of buttons held down at once, with each listed index set. For example, held({2,
// 4}) sets entries 2 and 4. An empty list gives flags with nothing held, which the joystick test
// uses as a release.
ButtonFlags held(std::initializer_list<int> buttons) {
    ButtonFlags flags{};
    for (const int b : buttons)
        flags[static_cast<size_t>(b)] = true;
    return flags;
}

} // namespace

// The setup's rules without any window: devices, the player count, the capture.
class QuizSetupTest : public ::testing::Test {
protected:
    // Every test starts from a default QuizSettings. A test that needs other previous choices
    // calls begin again itself.
    void SetUp() override { setup.begin(QuizSettings{}); }

    // The current player named and handed over on the device.
    void handOver(InputDevice device, const QString& name = QStringLiteral("P")) {
        // The order is name, then device, then hand-over. A refusal records a fatal failure and
        // returns from this helper, but the calling test keeps running.
        setup.setName(name);
        ASSERT_TRUE(setup.chooseDevice(device));
        ASSERT_TRUE(setup.handOver());
    }
    // Each character becomes its own takeKey call, so "aaA" is three separate key presses with
    // their case kept.
    void type(const QString& keys) {
        for (const QChar c : keys)
            setup.takeKey(QString(c));
    }
    // Reads a stored player by the number the tests use, which starts at 1.
    const Player& player(int p) const { return setup.settings().players(p); }

    QuizSetup setup;
};

// begin carries over the last quiz's own choices, such as the question count, but not its players.
// Even though the previous settings had three players with names and devices, the setup starts
// with one player, whose count is not yet chosen. That player has no name, the Male gender and
// KeySet1, and no other device has an owner.
TEST_F(QuizSetupTest, ANewSetupStartsWithOnePlayerOnKeySetOneAndNothingElseOwned) {
    QuizSettings last;
    last.playlistPath = QStringLiteral("/lists/a.m3u");
    last.questionCount = 100;
    last.playerCount = 3;
    last.players(1).name = QStringLiteral("Old");
    last.players(1).device = InputDevice::Joystick2;
    last.players(1).gender = Gender::Female;
    last.players(2).device = InputDevice::KeySet2;
    setup.begin(last);
    EXPECT_EQ(setup.settings().questionCount, 100) << "the last quiz's choices are offered again";
    EXPECT_EQ(setup.playerCount(), 1);
    EXPECT_FALSE(setup.playerCountChosen());
    EXPECT_EQ(setup.currentPlayer(), 1);
    EXPECT_TRUE(setup.current().name.isEmpty());
    EXPECT_EQ(setup.current().gender, Gender::Male);
    EXPECT_EQ(setup.settings().ownerOf(InputDevice::KeySet1), 1);
    // The device's numeric value is streamed into the failure message, so a failure shows which
    // device was still owned.
    for (const InputDevice device : {InputDevice::KeySet2, InputDevice::Joystick1,
                                     InputDevice::Joystick2, InputDevice::Joystick3})
        EXPECT_EQ(setup.settings().ownerOf(device), 0) << static_cast<int>(device);
    // At this point neither a player count has been chosen nor a name entered.
    EXPECT_FALSE(setup.canHandOver()) << "no count chosen, no name";
}

// Counts outside 1 to 12 are refused and leave the count as it was. Each count inside that range
// is taken, so the last accepted value, 3, is what remains.
TEST_F(QuizSetupTest, PlayerCountIsOneToTwelveAndLockedWhileAPlayerIsHandedOver) {
    for (const auto& [count, taken] : {std::pair{0, false},
                                       {13, false},
                                       {-1, false},
                                       {12, true},
                                       {6, true},
                                       {5, true},
                                       {1, true},
                                       {3, true}}) {
        EXPECT_EQ(setup.setPlayerCount(count), taken) << count;
    }
    EXPECT_EQ(setup.playerCount(), 3);
    EXPECT_EQ(setup.maxPlayerCount(), 12);
    // Without any joystick the phones still seat twelve.
    for (int j = 1; j <= 3; ++j)
        setup.markJoystickMissing(j);
    EXPECT_EQ(setup.maxPlayerCount(), 12);
    EXPECT_TRUE(setup.setPlayerCount(5));
    // Handing a player over locks the count. After four keys finish player 1 and move on to player
    // 2, the count stays locked at 5.
    handOver(InputDevice::KeySet1);
    EXPECT_TRUE(setup.playerCountLocked());
    EXPECT_FALSE(setup.setPlayerCount(2));
    type(QStringLiteral("abcd"));
    EXPECT_FALSE(setup.setPlayerCount(2)) << "locked on the way forward";
    EXPECT_EQ(setup.playerCount(), 5);
}

// A device counts as free only when it is present and not owned by another player. A missing
// joystick is neither present nor free, and it cannot be chosen.
TEST_F(QuizSetupTest, DevicesAreFreeWhenPresentAndNotTakenByAnEarlierPlayer) {
    setup.setPlayerCount(4);
    setup.markJoystickMissing(2);
    EXPECT_FALSE(setup.isPresent(InputDevice::Joystick2));
    EXPECT_FALSE(setup.isFree(InputDevice::Joystick2));
    EXPECT_FALSE(setup.chooseDevice(InputDevice::Joystick2));
    EXPECT_TRUE(setup.isFree(InputDevice::Phone));

    // Player 1 moves from KeySet1 to Joystick1. Four different single buttons, 0 to 3, then
    // complete the capture, so KeySet1 is free again and is offered to player 2.
    handOver(InputDevice::Joystick1);
    EXPECT_FALSE(setup.chooseDevice(InputDevice::KeySet2)) << "no change while capturing";
    for (int b = 0; b < 4; ++b)
        setup.takeButtons(held({b}));
    ASSERT_EQ(setup.currentPlayer(), 2);
    EXPECT_EQ(setup.current().device, InputDevice::KeySet1) << "the first free device";
    EXPECT_FALSE(setup.isFree(InputDevice::Joystick1));
    EXPECT_TRUE(setup.isFree(InputDevice::Joystick3));

    // Players 2 and 3 both take the phone. After each phone capture the phone still counts as
    // free.
    handOver(InputDevice::Phone);
    for (int n = 1; n <= 4; ++n)
        setup.takePhonePress(n);
    ASSERT_EQ(setup.currentPlayer(), 3);
    EXPECT_TRUE(setup.isFree(InputDevice::Phone)) << "the phone is everybody's";
    handOver(InputDevice::Phone);
    for (int n = 1; n <= 4; ++n)
        setup.takePhonePress(n);
    EXPECT_TRUE(setup.settings().usesPhone(2));
    EXPECT_TRUE(setup.settings().usesPhone(3));

    // A joystick that goes missing while chosen gives way to the first free device.
    ASSERT_TRUE(setup.chooseDevice(InputDevice::Joystick3));
    setup.markJoystickMissing(3);
    setup.keepDeviceFree();
    EXPECT_EQ(setup.current().device, InputDevice::KeySet1);
}

// While a key-set player is capturing, only keys count. Joystick flags and phone presses are
// refused.
TEST_F(QuizSetupTest, KeyCaptureTakesFourDifferentKeysCaseSensitiveInOrder) {
    setup.setPlayerCount(2);
    QSignalSpy taken(&setup, &QuizSetup::inputTaken);
    QSignalSpy finished(&setup, &QuizSetup::captureFinished);
    QSignalSpy next(&setup, &QuizSetup::nextPlayerReady);
    handOver(InputDevice::KeySet1, QStringLiteral("Anna"));
    setup.setGender(Gender::Female);
    EXPECT_FALSE(setup.takeButtons(held({1}))) << "a key-set player's capture takes keys only";
    EXPECT_FALSE(setup.takePhonePress(1));
    // A key already stored for this player is ignored and does not use up an answer. "aaA"
    // therefore stores "a" and "A" as two answers, because case matters.
    type(QStringLiteral("aaA"));
    EXPECT_EQ(player(1).button(1), QStringLiteral("a"));
    EXPECT_EQ(player(1).button(2), QStringLiteral("A"));
    EXPECT_EQ(setup.capturedCount(), 2);
    // In "bAc" the repeated "A" is skipped, so "b" and "c" fill answers 3 and 4.
    type(QStringLiteral("bAc"));
    EXPECT_EQ(player(1).button(3), QStringLiteral("b"));
    EXPECT_EQ(player(1).button(4), QStringLiteral("c"));
    // inputTaken fires once per stored answer. Its arguments are the answer number and the key, so
    // the fourth signal is {4, "c"}.
    ASSERT_EQ(taken.count(), 4);
    EXPECT_EQ(taken.at(3), (QList<QVariant>{4, QStringLiteral("c")}));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(next.count(), 1);
    EXPECT_FALSE(setup.capturing());
    EXPECT_EQ(setup.currentPlayer(), 2);
    EXPECT_TRUE(setup.current().name.isEmpty());
    // The next player starts with an empty name and the Male gender, not with a copy of player 1's
    // values. They are offered KeySet2 because player 1 owns KeySet1.
    EXPECT_EQ(setup.current().gender, Gender::Male)
        << "the next player's picture is their own, not the last player's";
    EXPECT_EQ(setup.settings().players(1).gender, Gender::Female) << "player 1 keeps theirs";
    EXPECT_EQ(setup.current().device, InputDevice::KeySet2);
    // Between the end of one capture and the next hand-over, keys are refused.
    EXPECT_FALSE(setup.takeKey(QStringLiteral("z"))) << "nothing is captured between players";
}

// A key stored by any earlier player is refused for the current player too, not only the player's
// own repeats.
TEST_F(QuizSetupTest, TheSecondKeySetPlayerCannotTakeTheFirstOnesKeys) {
    setup.setPlayerCount(2);
    QSignalSpy steps(&setup, &QuizSetup::stepChanged);
    handOver(InputDevice::KeySet1);
    type(QStringLiteral("asdf"));
    handOver(InputDevice::KeySet2);
    EXPECT_TRUE(setup.isLastPlayer());
    // All four of player 1's keys are refused, so nothing is stored. In "1s2d3f4" the "s", "d" and
    // "f" are skipped, and "1" to "4" become the answers.
    type(QStringLiteral("asdf"));
    EXPECT_EQ(setup.capturedCount(), 0);
    type(QStringLiteral("1s2d3f4"));
    EXPECT_EQ(player(2).buttons,
              (std::array<QString, 4>{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                      QStringLiteral("4")}));
    // Finishing the last player changes the step exactly once, and the current player number stays
    // at the count instead of moving past it.
    EXPECT_EQ(steps.count(), 1) << "on to the loading, once";
    EXPECT_TRUE(setup.complete());
    EXPECT_EQ(setup.currentPlayer(), 2) << "the last player does not count on";
    EXPECT_FALSE(setup.canHandOver());
}

// From the held buttons, each call stores the lowest one not yet stored for this player. Buttons
// are stored as their decimal index.
TEST_F(QuizSetupTest, JoystickCaptureTakesTheLowestButtonNotTakenYet) {
    setup.setPlayerCount(1);
    handOver(InputDevice::Joystick2);
    EXPECT_FALSE(setup.takeKey(QStringLiteral("a")));
    // With {2, 4} held, the first call stores "2" and the second stores "4". After that, every
    // held button is already taken, so further calls return false.
    EXPECT_TRUE(setup.takeButtons(held({2, 4})));
    EXPECT_EQ(player(1).button(1), QStringLiteral("2"));
    EXPECT_TRUE(setup.takeButtons(held({2, 4})));
    EXPECT_EQ(player(1).button(2), QStringLiteral("4"));
    // Both still held: never stored again.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(setup.takeButtons(held({2, 4})));
    EXPECT_EQ(setup.capturedCount(), 2);
    EXPECT_FALSE(setup.takeButtons(held({})));
    // In {2, 4, 11}, only 11 is new, so it becomes answer 3. In {0, 11}, 0 is the lowest unused
    // button, so it becomes answer 4 and completes the capture.
    setup.takeButtons(held({2, 4, 11}));
    setup.takeButtons(held({0, 11}));
    EXPECT_EQ(player(1).button(3), QStringLiteral("11"));
    EXPECT_EQ(player(1).button(4), QStringLiteral("0"));
    EXPECT_TRUE(setup.complete());
}

// Twelve players, each taking the device the setup offers first: the key sets and the joysticks
// present seat one player each, phones everybody else, and no device is owned twice.
TEST_F(QuizSetupTest, TwelvePlayersFillTheKeySetsAndJoysticksPresentThenThePhones) {
    // Fewer joysticks each round: a joystick found missing stays missing for the setup.
    for (int joysticks = 3; joysticks >= 0; --joysticks) {
        // Each round begins the setup again and marks missing the joysticks above this round's
        // count.
        setup.begin(QuizSettings{});
        for (int j = joysticks + 1; j <= 3; ++j)
            setup.markJoystickMissing(j);
        ASSERT_TRUE(setup.setPlayerCount(12));
        for (int p = 1; p <= 12; ++p) {
            ASSERT_EQ(setup.currentPlayer(), p);
            const InputDevice offered = setup.current().device;
            // Two key sets plus the present joysticks seat the first players, and phones seat the
            // rest. For example, with one joystick, players 1 and 2 use key sets, player 3 uses
            // Joystick1, and players 4 to 12 use phones.
            const bool onPhone = p > 2 + joysticks;
            EXPECT_EQ(offered == InputDevice::Phone, onPhone) << joysticks << " joysticks, " << p;
            if (onPhone) {
                for (const InputDevice taken : {InputDevice::KeySet1, InputDevice::KeySet2})
                    EXPECT_FALSE(setup.chooseDevice(taken)) << p;
                EXPECT_EQ(setup.chooseDevice(joystick(1)), false) << p;
            }
            handOver(offered, QStringLiteral("Player %1").arg(p));
            // The input for each device is chosen so that no two players clash. Key set 1 types
            // "b" to "e", key set 2 types "l" to "o", joysticks press buttons 0 to 3, and phones
            // press 1 to 4 in order.
            for (int n = 1; n <= 4; ++n) {
                if (keySetNumber(offered) != 0)
                    setup.takeKey(QString(QChar(keySetNumber(offered) == 1 ? 'a' + n : 'k' + n)));
                else if (joystickNumber(offered) != 0)
                    setup.takeButtons(held({n - 1}));
                else
                    setup.takePhonePress(n);
            }
        }
        ASSERT_TRUE(setup.complete()) << joysticks;
        const QuizSettings& settings = setup.settings();
        // Every device other than the phone should have an owner exactly when it is a key set or a
        // joystick within this round's count.
        for (const InputDevice device : allInputDevices) {
            if (device != InputDevice::Phone) {
                EXPECT_EQ(settings.ownerOf(device) != 0,
                          keySetNumber(device) != 0 || joystickNumber(device) <= joysticks)
                    << joysticks;
            }
        }
        // With at most five non-phone devices, players 6 to 12 are on phones in every round.
        for (int p = 6; p <= 12; ++p)
            EXPECT_TRUE(settings.usesPhone(p)) << p;
        EXPECT_EQ(player(12).name, QStringLiteral("Player 12"));
    }
}

// Teams: two to four, dealt in turn, named (a blank name gives the offered one back), chosen with
// the count and locked with it; switching teams off leaves no player in one.
TEST_F(QuizSetupTest, TeamsAreDealtInTurnNamedAndLockedWithThePlayerCount) {
    // Turning teams on gives two teams, the first named "Red team". Counts of 1 and 5 are refused,
    // and 4 and then 3 are taken.
    EXPECT_FALSE(setup.setTeamCount(3)) << "no teams unless played in teams";
    setup.playInTeams(true);
    ASSERT_EQ(setup.teamCount(), 2);
    EXPECT_EQ(setup.teams().at(0).name, QStringLiteral("Red team"));
    for (const auto& [count, taken] : {std::pair{1, false}, {5, false}, {4, true}, {3, true}})
        EXPECT_EQ(setup.setTeamCount(count), taken) << count;
    // Team names are trimmed. A name left blank after trimming restores the offered name, which is
    // "Green team" for team 3.
    EXPECT_TRUE(setup.setTeamName(2, QStringLiteral("  The Bees ")));
    EXPECT_TRUE(setup.setTeamName(3, QStringLiteral("   ")));
    EXPECT_EQ(setup.teams().at(1).name, QStringLiteral("The Bees"));
    EXPECT_EQ(setup.teams().at(2).name, QStringLiteral("Green team"));
    EXPECT_NE(setup.teams().at(0).colour, setup.teams().at(1).colour);
    ASSERT_TRUE(setup.setPlayerCount(7));
    QList<int> dealt;
    // The team is recorded before player 2 joins team 1, so the dealt list still shows 2 for that
    // player. With three teams, team 4 is always refused.
    for (int p = 1; p <= 7; ++p) {
        dealt.append(setup.current().team);
        if (p == 2) {
            EXPECT_TRUE(setup.joinTeam(1));
        }
        EXPECT_FALSE(setup.joinTeam(4));
        handOver(InputDevice::Phone);
        EXPECT_FALSE(setup.setTeamCount(2)) << "locked with the count";
        for (int n = 1; n <= 4; ++n)
            setup.takePhonePress(n);
    }
    // Players are dealt to teams 1, 2, 3 in turn, by player number.
    EXPECT_EQ(dealt, (QList<int>{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(player(2).team, 1);
    EXPECT_EQ(player(5).team, 2);

    // Back to player 1 and down to two teams: the third team's players are dealt again.
    while (setup.currentPlayer() > 1 || setup.step() != QuizSetup::Step::Players)
        setup.goBack();
    // Going down to two teams deals the players who were in team 3 again: player 3 goes to team 1
    // and player 6 to team 2. Player 2's own choice of team 1 and the team names stay as they
    // were.
    ASSERT_TRUE(setup.setTeamCount(2));
    EXPECT_EQ(player(3).team, 1);
    EXPECT_EQ(player(6).team, 2);
    EXPECT_EQ(setup.teams().at(1).name, QStringLiteral("The Bees")) << "names are kept";
    // Switching teams off sets every player's team to 0.
    setup.playInTeams(false);
    EXPECT_FALSE(setup.inTeams());
    EXPECT_EQ(player(2).team, 0);
}

// A phone capture accepts only the next number in turn, starting at 1, so a first press of 2 is
// refused, and so are keys. Each press is stored as its number.
TEST_F(QuizSetupTest, PhonesConfirmOneToFourInTurn) {
    setup.setPlayerCount(1);
    handOver(InputDevice::Phone);
    EXPECT_FALSE(setup.takePhonePress(2));
    EXPECT_FALSE(setup.takeKey(QStringLiteral("1")));
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(setup.takePhonePress(n)) << n;
    EXPECT_EQ(player(1).button(4), QStringLiteral("4"));
    EXPECT_TRUE(setup.complete());
}

// Cancelling after two keys emits captureCancelled and stays with player 1. Further keys are
// refused, answer 3 stays empty, and the name is kept.
TEST_F(QuizSetupTest, ACaptureCancelledHalfwayStoresNothingMoreAndCanStartAgain) {
    setup.setPlayerCount(2);
    QSignalSpy cancelled(&setup, &QuizSetup::captureCancelled);
    handOver(InputDevice::KeySet1, QStringLiteral("Anna"));
    type(QStringLiteral("ab"));
    setup.cancelCapture();
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_FALSE(setup.capturing());
    EXPECT_EQ(setup.currentPlayer(), 1);
    EXPECT_FALSE(setup.takeKey(QStringLiteral("c")));
    EXPECT_TRUE(player(1).button(3).isEmpty());
    EXPECT_EQ(setup.current().name, QStringLiteral("Anna")) << "what was entered is kept";
    // The device may be changed, and the player handed over again.
    EXPECT_TRUE(setup.chooseDevice(InputDevice::KeySet2));
    EXPECT_TRUE(setup.handOver());
    type(QStringLiteral("abcd"));
    EXPECT_EQ(player(1).button(1), QStringLiteral("a"));
    EXPECT_EQ(setup.currentPlayer(), 2);
    EXPECT_EQ(setup.current().device, InputDevice::KeySet1);
    setup.cancelCapture();
    EXPECT_EQ(cancelled.count(), 1) << "nothing to cancel between players";
}

// Back is refused on the Settings step, and finishing the settings needs a playlist. With every
// joystick missing, player 3 can only be offered the phone.
TEST_F(QuizSetupTest, BackLeadsThroughEveryStepKeepingWhatWasEnteredAndFreesTheCount) {
    QSignalSpy steps(&setup, &QuizSetup::stepChanged);
    EXPECT_FALSE(setup.canGoBack()) << "nothing comes before the settings";
    EXPECT_FALSE(setup.finishSettings()) << "no playlist yet";
    setup.setPlaylist(QStringLiteral("/lists/party.m3u"));
    ASSERT_TRUE(setup.finishSettings());
    EXPECT_EQ(setup.step(), QuizSetup::Step::Players);
    for (int j = 1; j <= 3; ++j)
        setup.markJoystickMissing(j);
    setup.setPlayerCount(3);
    handOver(InputDevice::KeySet1, QStringLiteral("Anna"));
    type(QStringLiteral("abcd"));
    handOver(InputDevice::KeySet2, QStringLiteral("Ben"));
    type(QStringLiteral("efgh"));
    // The third player can only take a phone, and the phones cannot reach this computer.
    EXPECT_EQ(setup.current().device, InputDevice::Phone);
    handOver(InputDevice::Phone, QStringLiteral("Cleo"));
    // Back during a capture ends the capture, stays with player 3, and unlocks the count. Lowering
    // the count to 2 then makes player 2 current again, with their name and device kept.
    ASSERT_TRUE(setup.goBack());
    EXPECT_FALSE(setup.capturing()) << "Back from the capture gives it up";
    EXPECT_EQ(setup.currentPlayer(), 3);
    EXPECT_FALSE(setup.playerCountLocked());
    ASSERT_TRUE(setup.setPlayerCount(2)) << "two players after all";
    EXPECT_EQ(setup.currentPlayer(), 2) << "the last of two is set up again";
    EXPECT_EQ(setup.current().name, QStringLiteral("Ben"));
    EXPECT_EQ(setup.current().device, InputDevice::KeySet2);
    ASSERT_TRUE(setup.goBack());
    EXPECT_EQ(setup.currentPlayer(), 1);
    EXPECT_EQ(setup.current().name, QStringLiteral("Anna"));
    EXPECT_EQ(setup.current().device, InputDevice::KeySet1);
    // Back from player 1 returns to Settings with the playlist kept. There, Back is refused.
    ASSERT_TRUE(setup.goBack());
    EXPECT_EQ(setup.step(), QuizSetup::Step::Settings);
    EXPECT_EQ(setup.settings().playlistPath, QStringLiteral("/lists/party.m3u"));
    EXPECT_FALSE(setup.goBack());

    // Forward again: what was entered is still there.
    ASSERT_TRUE(setup.finishSettings());
    EXPECT_EQ(setup.current().name, QStringLiteral("Anna"));
    ASSERT_TRUE(setup.handOver());
    type(QStringLiteral("abcd"));
    EXPECT_EQ(setup.current().name, QStringLiteral("Ben"));
    ASSERT_TRUE(setup.handOver());
    type(QStringLiteral("efgh"));
    EXPECT_TRUE(setup.complete());
    EXPECT_EQ(setup.step(), QuizSetup::Step::Loading);
    // From the loading back to the last player, who may still become one of three.
    ASSERT_TRUE(setup.goBack());
    EXPECT_FALSE(setup.complete());
    EXPECT_EQ(setup.currentPlayer(), 2);
    ASSERT_TRUE(setup.setPlayerCount(3));
    ASSERT_TRUE(setup.handOver());
    type(QStringLiteral("efgh"));
    EXPECT_EQ(setup.currentPlayer(), 3);
    EXPECT_EQ(setup.current().name, QStringLiteral("Cleo")) << "met before, kept";
    EXPECT_EQ(player(1).button(4), QStringLiteral("d"));
    // Five step changes so far: Settings to Players, Players to Settings, Settings to Players,
    // Players to Loading, and Loading to Players.
    EXPECT_EQ(steps.count(), 5);

    // Stop in the loading window: straight back to the settings.
    ASSERT_TRUE(setup.handOver());
    // returnToSettings is refused during a capture. Once the setup is back on Loading, it returns
    // straight to Settings, unlocks the count and keeps the players. A second call is refused
    // because the setup is already there.
    EXPECT_FALSE(setup.returnToSettings()) << "not while a capture runs";
    for (int n = 1; n <= 4; ++n)
        setup.takePhonePress(n);
    ASSERT_EQ(setup.step(), QuizSetup::Step::Loading);
    ASSERT_TRUE(setup.returnToSettings());
    EXPECT_EQ(setup.step(), QuizSetup::Step::Settings);
    EXPECT_FALSE(setup.playerCountLocked());
    EXPECT_EQ(player(3).name, QStringLiteral("Cleo"));
    EXPECT_FALSE(setup.returnToSettings()) << "there already";
    ASSERT_TRUE(setup.finishSettings());
    EXPECT_EQ(setup.currentPlayer(), 3) << "forward again to the player last set up";

    // Cancelling the whole setup during a capture emits cancelled once and ends the capture
    // without emitting captureCancelled.
    QSignalSpy cancelled(&setup, &QuizSetup::cancelled);
    QSignalSpy captureCancelled(&setup, &QuizSetup::captureCancelled);
    ASSERT_TRUE(setup.handOver());
    setup.cancel();
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_FALSE(setup.capturing());
    EXPECT_EQ(captureCancelled.count(), 0) << "no player comes back to a cancelled setup";
}

TEST_F(QuizSetupTest, PhonesJoinAfterThePlayersHereUpToTwelveAndBecomePlayersAtTheStart) {
    setup.setPlaylist(QStringLiteral("/lists/party.m3u"));
    ASSERT_TRUE(setup.finishSettings());
    // A count of 0 is only accepted when phones may join. Before that choice, every join is
    // refused with Closed.
    EXPECT_FALSE(setup.setPlayerCount(0)) << "nobody here only when phones join";
    EXPECT_EQ(setup.whyNotJoin(QStringLiteral("Zoe"), 0), QuizSetup::JoinRefusal::Closed)
        << "no lobby without the choice";
    ASSERT_TRUE(setup.setPhonesJoin(true));
    setup.setPlayerCount(2);
    handOver(InputDevice::KeySet1, QStringLiteral("Anna"));
    type(QStringLiteral("abcd"));
    handOver(InputDevice::KeySet2, QStringLiteral("Ben"));
    type(QStringLiteral("efgh"));
    // The last local player's capture opens the lobby. This leaves 10 of the 12 seats for guests.
    EXPECT_EQ(setup.step(), QuizSetup::Step::Lobby) << "the last player here opens the lobby";
    EXPECT_EQ(setup.seatsLeft(), 10);

    // Names: trimmed, never blank, never one already playing (whatever its case).
    const struct {
        const char* name;
        QuizSetup::JoinRefusal why;
    } refusals[] = {{"", QuizSetup::JoinRefusal::NoName},
                    {"   ", QuizSetup::JoinRefusal::NoName},
                    {"anna", QuizSetup::JoinRefusal::NameTaken},
                    {" BEN ", QuizSetup::JoinRefusal::NameTaken}};
    // Each refused join returns seat 0. Names are trimmed, and a name matching any current player
    // is refused whatever its case.
    for (const auto& r : refusals) {
        EXPECT_EQ(setup.whyNotJoin(QString::fromUtf8(r.name), 0), r.why) << r.name;
        EXPECT_EQ(setup.join(QString::fromUtf8(r.name), Gender::Male, 0), 0) << r.name;
    }
    const int cleo = setup.join(QStringLiteral(" Cleo "), Gender::Female, 0);
    ASSERT_NE(cleo, 0);
    // Accepted guests get a seat of at least firstGuestSeat, and guest names are checked for
    // duplicates too, so "CLEO" is refused. Nine more guests bring the total to 10, leaving no
    // seats, so the next join is refused with Full.
    EXPECT_GE(cleo, QuizSetup::firstGuestSeat) << "a guest's seat is no player's number";
    EXPECT_EQ(setup.guests().at(0).name, QStringLiteral("Cleo"));
    EXPECT_EQ(setup.join(QStringLiteral("CLEO"), Gender::Male, 0), 0);
    QStringList names;
    for (int g = 2; g <= 10; ++g) {
        names.append(QStringLiteral("Guest %1").arg(g));
        ASSERT_NE(setup.join(names.constLast(), Gender::Male, 0), 0) << g;
    }
    EXPECT_EQ(setup.seatsLeft(), 0);
    EXPECT_EQ(setup.whyNotJoin(QStringLiteral("Late"), 0), QuizSetup::JoinRefusal::Full);

    // A removal frees the seat; the guests keep the order they came in.
    QSignalSpy removed(&setup, &QuizSetup::guestRemoved);
    // Removing a guest emits guestRemoved with that guest's seat, and removing the same seat again
    // fails. Its freed place lets "Late" join at the end of the list.
    const int second = setup.guests().at(1).seat;
    ASSERT_TRUE(setup.removeGuest(second));
    EXPECT_FALSE(setup.removeGuest(second));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), second);
    EXPECT_NE(setup.join(QStringLiteral("Late"), Gender::Female, 0), 0);

    // At the start, guests become players 3 to 12 in the order they joined, so "Late" is player
    // 12. Each is given the phone device and the answers "1" to "4" without a capture. The lobby
    // then refuses new joins.
    ASSERT_TRUE(setup.startFromLobby());
    EXPECT_EQ(setup.step(), QuizSetup::Step::Loading);
    EXPECT_EQ(setup.playerCount(), 12);
    EXPECT_EQ(player(1).name, QStringLiteral("Anna"));
    EXPECT_EQ(player(3).name, QStringLiteral("Cleo"));
    EXPECT_EQ(player(3).gender, Gender::Female);
    EXPECT_EQ(player(12).name, QStringLiteral("Late"));
    for (int p = 3; p <= 12; ++p) {
        EXPECT_EQ(player(p).device, InputDevice::Phone) << p;
        EXPECT_EQ(player(p).number, p);
        for (int answer = 1; answer <= 4; ++answer)
            EXPECT_EQ(player(p).button(answer), QString::number(answer)) << "buttons known";
    }
    // playerOfSeat maps a guest's seat to their player number, and gives 0 for a removed seat.
    EXPECT_EQ(setup.playerOfSeat(cleo), 3);
    EXPECT_EQ(setup.playerOfSeat(second), 0) << "removed";
    EXPECT_EQ(setup.whyNotJoin(QStringLiteral("Later"), 0), QuizSetup::JoinRefusal::Closed);

    // Back from the loading: the lobby again, with its guests as guests.
    ASSERT_TRUE(setup.goBack());
    EXPECT_EQ(setup.step(), QuizSetup::Step::Lobby);
    EXPECT_EQ(setup.playerCount(), 2);
    EXPECT_EQ(setup.guests().size(), 10);
    EXPECT_EQ(setup.playerOfSeat(cleo), 0);
    // Back to the players: the guests keep their seats, so the count may not take them.
    ASSERT_TRUE(setup.goBack());
    EXPECT_EQ(setup.step(), QuizSetup::Step::Players);
    // Back on the Players step, the 10 guests still hold seats, so the maximum count is 12 minus
    // 10, which is 2. Phone joining cannot be switched off while guests remain.
    EXPECT_EQ(setup.maxPlayerCount(), 2);
    EXPECT_FALSE(setup.setPlayerCount(3));
    EXPECT_FALSE(setup.setPhonesJoin(false)) << "the guests keep their lobby";
}

TEST_F(QuizSetupTest, OnlyPhonesOpensTheLobbyAtOnceAndGuestsFillTheSmallestTeams) {
    setup.playInTeams(true);
    ASSERT_TRUE(setup.setTeamCount(3));
    setup.setPlaylist(QStringLiteral("/lists/party.m3u"));
    ASSERT_TRUE(setup.finishSettings());
    ASSERT_TRUE(setup.setPhonesJoin(true));
    // The lobby can only open after a count is chosen. With a count of 0 there is no one to hand
    // over, and the quiz cannot start until someone joins.
    EXPECT_FALSE(setup.canOpenLobby()) << "no count chosen yet";
    ASSERT_TRUE(setup.setPlayerCount(0));
    EXPECT_FALSE(setup.canHandOver()) << "nobody here to hand over";
    EXPECT_FALSE(setup.canStartFromLobby());
    ASSERT_TRUE(setup.openLobby());
    EXPECT_EQ(setup.step(), QuizSetup::Step::Lobby);
    EXPECT_FALSE(setup.canStartFromLobby()) << "nobody has joined";

    // A guest who asks for a team is put in it. A guest who gives 0 goes to the team with the
    // fewest members, and ties go to the lowest number. So "Bo" joins team 1 (teams 1 and 3 both
    // empty), "Cy" joins team 3 (the only empty one), and "Di" joins team 1 (all equal at one
    // member).
    EXPECT_EQ(setup.whyNotJoin(QStringLiteral("Ann"), 4), QuizSetup::JoinRefusal::NoSuchTeam);
    ASSERT_NE(setup.join(QStringLiteral("Ann"), Gender::Female, 2), 0);
    ASSERT_NE(setup.join(QStringLiteral("Bo"), Gender::Male, 0), 0);
    ASSERT_NE(setup.join(QStringLiteral("Cy"), Gender::Male, 0), 0);
    ASSERT_NE(setup.join(QStringLiteral("Di"), Gender::Male, 0), 0);
    // Chosen, then the smallest team, the first of equals: 2, 1, 3, then 1 again.
    const int expected[] = {2, 1, 3, 1};
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(setup.guests().at(g).team, expected[g]) << g;
    EXPECT_TRUE(setup.canStartFromLobby());

    // Back to the players, fewer teams: a guest of a team that is gone is dealt again.
    ASSERT_TRUE(setup.goBack());
    EXPECT_TRUE(setup.playerCountChosen());
    EXPECT_EQ(setup.playerCount(), 0);
    ASSERT_TRUE(setup.setTeamCount(2));
    for (const QuizSetup::Guest& guest : setup.guests())
        EXPECT_LE(guest.team, 2) << guest.name.toStdString();
    ASSERT_TRUE(setup.openLobby());
    // With no local players, the guests become players 1 to 4 in joining order, keeping their
    // teams.
    ASSERT_TRUE(setup.startFromLobby());
    EXPECT_EQ(setup.playerCount(), 4);
    EXPECT_EQ(player(1).name, QStringLiteral("Ann"));
    EXPECT_EQ(player(1).team, 2);
}
