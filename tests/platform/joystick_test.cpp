#include "core/ButtonDecoding.h"
#include "platform/Joysticks.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VirtualJoysticks.h"

#include <QTest>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {
std::vector<int> down(const ButtonFlags& flags) {
    std::vector<int> buttons;
    for (int b = 0; b < 16; ++b) {
        if (flags[static_cast<size_t>(b)])
            buttons.push_back(b);
    }
    return buttons;
}
} // namespace

TEST(ButtonDecoding, BitsGiveFlagsOfButtonsZeroToFifteenOnly) {
    EXPECT_EQ(down(buttonFlagsFromBits(0)), std::vector<int>{});
    EXPECT_EQ(down(buttonFlagsFromBits(5)), (std::vector<int>{0, 2}));
    EXPECT_EQ(down(buttonFlagsFromBits(65536)), std::vector<int>{});
    EXPECT_EQ(down(buttonFlagsFromBits(0x8001)), (std::vector<int>{0, 15}));
}

TEST(ButtonDecoding, LowestButtonSkipsTakenOnes) {
    const ButtonFlags flags = buttonFlagsFromBits((1u << 2) | (1u << 4));
    EXPECT_EQ(lowestButtonDown(flags), 2);
    EXPECT_EQ(lowestButtonDown(flags, 2), 4);
    EXPECT_EQ(lowestButtonDown(flags, 2, 4), noButton);
    EXPECT_EQ(lowestButtonDown(buttonFlagsFromBits(0)), noButton);
}

TEST(Joysticks, PresenceFollowsTheDevicesPluggedIn) {
    VirtualJoysticks pads;
    Joysticks sticks;
    EXPECT_FALSE(sticks.openJoystick(1, 0));
    pads.attach();
    pads.attach();
    // Plugged in while running: found at the next set-up.
    EXPECT_TRUE(sticks.openJoystick(1, 0));
    EXPECT_TRUE(sticks.openJoystick(2, 1));
    EXPECT_FALSE(sticks.openJoystick(3, 2));
    EXPECT_EQ(sticks.deviceId(3), 2);
}

TEST(Joysticks, PollReadsButtonsZeroToFifteenOnly) {
    VirtualJoysticks pads;
    const int pad = pads.attach(20);
    Joysticks sticks;
    ASSERT_TRUE(sticks.openJoystick(1, pad));
    sticks.readButtons(1);
    EXPECT_EQ(down(sticks.buttonsDown(1)), std::vector<int>{});

    pads.press(pad, 0);
    pads.press(pad, 2);
    sticks.readButtons(1);
    EXPECT_EQ(down(sticks.buttonsDown(1)), (std::vector<int>{0, 2}));

    pads.release(pad, 0);
    pads.release(pad, 2);
    pads.press(pad, 16); // button 17
    pads.moveStick(pad, 30000);
    sticks.readButtons(1);
    EXPECT_EQ(down(sticks.buttonsDown(1)), std::vector<int>{});
}

TEST(Joysticks, FailedSetUpKeepsTheFlagsAndTakesTheNewId) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    Joysticks sticks;
    ASSERT_TRUE(sticks.openJoystick(1, pad));
    pads.press(pad, 3);
    sticks.readButtons(1);
    EXPECT_FALSE(sticks.openJoystick(1, 7));
    EXPECT_EQ(sticks.deviceId(1), 7);
    EXPECT_EQ(down(sticks.buttonsDown(1)), std::vector<int>{3});
}

TEST(Joysticks, UnpluggedJoystickReadsAsNoButtons) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    Joysticks sticks;
    ASSERT_TRUE(sticks.openJoystick(1, pad));
    pads.press(pad, 1);
    sticks.readButtons(1);
    ASSERT_EQ(down(sticks.buttonsDown(1)), std::vector<int>{1});
    pads.unplug(pad);
    sticks.readButtons(1);
    sticks.readButtons(1);
    EXPECT_EQ(down(sticks.buttonsDown(1)), std::vector<int>{});
}

TEST(Joysticks, WatchingLooksOnlyAtWatchedSlotsAndReportsChangesOnly) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    Joysticks joysticks;
    ASSERT_TRUE(joysticks.openJoystick(1, pad));
    std::vector<int> reported;
    joysticks.addButtonsListener([&](int slot) { reported.push_back(slot); });
    pads.press(0, 3);
    joysticks.pollWatched();
    EXPECT_TRUE(reported.empty()) << "an unwatched slot is never read";
    joysticks.setWatched(1, true);
    EXPECT_FALSE(joysticks.isEventDriven(1)) << "a virtual joystick has no input device";
    ASSERT_TRUE(waitUntil([&] { return !reported.empty(); }, 1000)) << "the looks find the press";
    EXPECT_EQ(reported, std::vector<int>{1});
    QTest::qWait(20);
    EXPECT_EQ(reported.size(), 1u) << "a held button is one change";
    pads.release(0, 3);
    ASSERT_TRUE(waitUntil([&] { return reported.size() == 2; }, 1000));
    joysticks.setWatched(1, false);
    pads.press(0, 1);
    QTest::qWait(20);
    EXPECT_EQ(reported.size(), 2u);
    joysticks.closeAll();
}

TEST(Joysticks, AnInputDeviceWakesTheReadingAndItsLossFallsBackToLooking) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    Joysticks joysticks;
    ASSERT_TRUE(joysticks.openJoystick(2, pad));
    std::vector<int> reported;
    joysticks.addButtonsListener([&](int slot) { reported.push_back(slot); });
    // A pipe stands in for the joystick's kernel input device.
    int device[2];
    ASSERT_EQ(::pipe(device), 0);
    joysticks.setWatched(2, true);
    ASSERT_TRUE(joysticks.watchDescriptor(2, device[0]));
    EXPECT_TRUE(joysticks.isEventDriven(2));
    pads.press(0, 5);
    QTest::qWait(30);
    EXPECT_TRUE(reported.empty()) << "without news from the device nothing is read";
    ASSERT_EQ(::write(device[1], "event", 5), 5);
    ASSERT_TRUE(waitUntil([&] { return !reported.empty(); }, 1000));
    EXPECT_EQ(reported, std::vector<int>{2});
    EXPECT_TRUE(joysticks.buttonsDown(2)[5]);
    // Between questions the device stays open but wakes nothing; its news waits.
    joysticks.setWatched(2, false);
    pads.press(0, 7);
    ASSERT_EQ(::write(device[1], "event", 5), 5);
    QTest::qWait(30);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_TRUE(joysticks.isEventDriven(2));
    joysticks.setWatched(2, true);
    ASSERT_TRUE(waitUntil([&] { return reported.size() == 2; }, 1000));
    EXPECT_TRUE(joysticks.buttonsDown(2)[7]);
    // The device goes away: the slot is looked at again, and still answers.
    ::close(device[1]);
    ASSERT_TRUE(waitUntil([&] { return !joysticks.isEventDriven(2); }, 1000));
    pads.release(0, 5);
    ASSERT_TRUE(waitUntil([&] { return reported.size() == 3; }, 1000));
    EXPECT_FALSE(joysticks.buttonsDown(2)[5]);
    joysticks.closeAll();
}
