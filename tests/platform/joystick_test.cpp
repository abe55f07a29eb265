#include "ButtonDecoding.h"
#include "Joysticks.h"
#include "VirtualJoysticks.h"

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
    EXPECT_FALSE(sticks.joystickinit(1, 0));
    pads.attach();
    pads.attach();
    // Plugged in while running: found at the next set-up.
    EXPECT_TRUE(sticks.joystickinit(1, 0));
    EXPECT_TRUE(sticks.joystickinit(2, 1));
    EXPECT_FALSE(sticks.joystickinit(3, 2));
    EXPECT_EQ(sticks.joyid(3), 2);
}

TEST(Joysticks, PollReadsButtonsZeroToFifteenOnly) {
    VirtualJoysticks pads;
    const int pad = pads.attach(20);
    Joysticks sticks;
    ASSERT_TRUE(sticks.joystickinit(1, pad));
    sticks.joystickpoll(1);
    EXPECT_EQ(down(sticks.buttonflags(1)), std::vector<int>{});

    pads.press(pad, 0);
    pads.press(pad, 2);
    sticks.joystickpoll(1);
    EXPECT_EQ(down(sticks.buttonflags(1)), (std::vector<int>{0, 2}));

    pads.release(pad, 0);
    pads.release(pad, 2);
    pads.press(pad, 16); // button 17
    pads.moveStick(pad, 30000);
    sticks.joystickpoll(1);
    EXPECT_EQ(down(sticks.buttonflags(1)), std::vector<int>{});
}

TEST(Joysticks, FailedSetUpKeepsTheFlagsAndTakesTheNewId) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    Joysticks sticks;
    ASSERT_TRUE(sticks.joystickinit(1, pad));
    pads.press(pad, 3);
    sticks.joystickpoll(1);
    EXPECT_FALSE(sticks.joystickinit(1, 7));
    EXPECT_EQ(sticks.joyid(1), 7);
    EXPECT_EQ(down(sticks.buttonflags(1)), std::vector<int>{3});
}

TEST(Joysticks, UnpluggedJoystickReadsAsNoButtons) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    Joysticks sticks;
    ASSERT_TRUE(sticks.joystickinit(1, pad));
    pads.press(pad, 1);
    sticks.joystickpoll(1);
    ASSERT_EQ(down(sticks.buttonflags(1)), std::vector<int>{1});
    pads.unplug(pad);
    sticks.joystickpoll(1);
    sticks.joystickpoll(1);
    EXPECT_EQ(down(sticks.buttonflags(1)), std::vector<int>{});
}
