/*
 * Tests turning button bit masks into flags, and tests the Joysticks slot layer. Devices are
 * opened into numbered slots, buttons 0 to 15 are read, and an unplugged pad reads as no buttons.
 * Watched slots are either polled or, once given a file descriptor, read only when that descriptor
 * has data. Listeners added with addButtonsListener get the slot number once per change in its
 * buttons. Most tests use virtual pads and a pipe-backed StandInDevice; the last one makes a real
 * kernel gamepad through uinput and skips where that cannot be done.
 */
#include "core/ButtonDecoding.h"
#include "platform/Joysticks.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VirtualJoysticks.h"

#include <QTest>

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
// Returns the indices of the set flags among buttons 0 to 15 in ascending order, so the checks
// read as button numbers.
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
    // 5 sets bits 0 and 2.
    EXPECT_EQ(down(buttonFlagsFromBits(5)), (std::vector<int>{0, 2}));
    // 65536 is bit 16, beyond button 15, so it gives no flag.
    EXPECT_EQ(down(buttonFlagsFromBits(65536)), std::vector<int>{});
    // 0x8001 sets the lowest and the highest of the sixteen bits.
    EXPECT_EQ(down(buttonFlagsFromBits(0x8001)), (std::vector<int>{0, 15}));
}

TEST(ButtonDecoding, LowestButtonSkipsTakenOnes) {
    // Buttons 2 and 4 are down.
    const ButtonFlags flags = buttonFlagsFromBits((1u << 2) | (1u << 4));
    EXPECT_EQ(lowestButtonDown(flags), 2);
    // The extra arguments are buttons to skip: skipping 2 gives 4, and skipping both 2 and 4
    // leaves noButton.
    EXPECT_EQ(lowestButtonDown(flags, 2), 4);
    EXPECT_EQ(lowestButtonDown(flags, 2, 4), noButton);
    EXPECT_EQ(lowestButtonDown(buttonFlagsFromBits(0)), noButton);
}

TEST(Joysticks, PresenceFollowsTheDevicesPluggedIn) {
    VirtualJoysticks pads;
    Joysticks sticks;
    // With no pad attached, opening slot 1 on device 0 fails.
    EXPECT_FALSE(sticks.openJoystick(1, 0));
    pads.attach();
    pads.attach();
    // Plugged in while running: found at the next set-up.
    EXPECT_TRUE(sticks.openJoystick(1, 0));
    EXPECT_TRUE(sticks.openJoystick(2, 1));
    EXPECT_FALSE(sticks.openJoystick(3, 2));
    // The failed open of slot 3 still records device 2 as the slot's id, as the next tests also
    // rely on.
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
    // Index 16 lies beyond button 15, so it is ignored like the stick movement, and no button
    // reads as down.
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
    // Reopening on device 7 fails, yet the slot takes id 7 and keeps button 3 from the last read.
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
    // After the unplug, reading clears the slot to no buttons instead of keeping the last press.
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
    // The slot is not watched, so pollWatched reads nothing from it.
    joysticks.pollWatched();
    EXPECT_TRUE(reported.empty()) << "an unwatched slot is never read";
    joysticks.setWatched(1, true);
    EXPECT_FALSE(joysticks.isEventDriven(1)) << "a virtual joystick has no input device";
    // No pollWatched call is made here: once the slot is watched, the press is found within the
    // one-second wait.
    ASSERT_TRUE(waitUntil([&] { return !reported.empty(); }, 1000)) << "the looks find the press";
    EXPECT_EQ(reported, std::vector<int>{1});
    // Looked at again and again, as the timer would.
    for (int i = 0; i < 5; ++i)
        joysticks.pollWatched();
    // The listener fires on a change only, so a button held across five polls is reported once.
    EXPECT_EQ(reported.size(), 1u) << "a held button is one change";
    pads.release(0, 3);
    ASSERT_TRUE(waitUntil([&] { return reported.size() == 2; }, 1000));
    // Once unwatched, a new press on the same pad goes unreported however often the watched slots
    // are polled.
    joysticks.setWatched(1, false);
    pads.press(0, 1);
    for (int i = 0; i < 5; ++i)
        joysticks.pollWatched();
    EXPECT_EQ(reported.size(), 2u) << "a slot no longer watched is not read";
    joysticks.closeAll();
}

// Slot 1 is polled and slot 2 is given a pipe's read end. A report for slot 1 therefore shows that
// polling ran, even while slot 2 stays silent.
TEST(Joysticks, AnInputDeviceWakesTheReadingAndItsLossFallsBackToLooking) {
    VirtualJoysticks pads;
    const int pad = pads.attach();
    // A looked-at pad in slot 1 shows when a look has run since a press.
    const int witness = pads.attach();
    Joysticks joysticks;
    ASSERT_TRUE(joysticks.openJoystick(2, pad));
    ASSERT_TRUE(joysticks.openJoystick(1, witness));
    std::vector<int> reported;
    joysticks.addButtonsListener([&](int slot) { reported.push_back(slot); });
    StandInDevice device;
    ASSERT_TRUE(device.exists());
    joysticks.setWatched(2, true);
    joysticks.setWatched(1, true);
    // With a descriptor, slot 2 is read only when the descriptor becomes readable, not on every
    // poll.
    ASSERT_TRUE(joysticks.watchDescriptor(2, device.readEnd()));
    EXPECT_TRUE(joysticks.isEventDriven(2));
    EXPECT_FALSE(joysticks.isEventDriven(1));
    pads.press(pad, 5);
    pads.press(witness, 1);
    ASSERT_TRUE(waitUntil([&] { return !reported.empty(); }, 1000));
    // The witness press is reported, but the press on slot 2's pad is not, because the pipe has
    // nothing to read yet.
    EXPECT_EQ(reported, std::vector<int>{1}) << "without news from the device nothing is read";
    ASSERT_TRUE(device.news());
    // Data on the pipe wakes slot 2, which then reports button 5.
    ASSERT_TRUE(waitUntil([&] { return reported.size() == 2; }, 1000));
    EXPECT_EQ(reported, (std::vector<int>{1, 2}));
    EXPECT_TRUE(joysticks.buttonsDown(2)[5]);
    // Between questions the device stays open but wakes nothing; its news waits.
    joysticks.setWatched(2, false);
    pads.press(pad, 7);
    ASSERT_TRUE(device.news());
    pads.press(witness, 2);
    ASSERT_TRUE(waitUntil([&] { return reported.size() == 3; }, 1000));
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 1})) << "an unwatched device wakes nothing";
    EXPECT_TRUE(joysticks.isEventDriven(2));
    joysticks.setWatched(2, true);
    ASSERT_TRUE(waitUntil([&] { return reported.size() == 4; }, 1000));
    EXPECT_EQ(reported.back(), 2);
    EXPECT_TRUE(joysticks.buttonsDown(2)[7]);
    // The device goes away: the slot is looked at again, and still answers.
    device.unplug();
    ASSERT_TRUE(waitUntil([&] { return !joysticks.isEventDriven(2); }, 1000));
    pads.release(pad, 5);
    ASSERT_TRUE(waitUntil([&] { return reported.size() == 5; }, 1000));
    EXPECT_EQ(reported.back(), 2);
    EXPECT_FALSE(joysticks.buttonsDown(2)[5]);
    joysticks.closeAll();
}

namespace {

// A gamepad made by the kernel's uinput: a real /dev/input/eventN node, as a plugged-in pad has.
class KernelGamepad {
public:
    // Opens uinput write-only and non-blocking, declares key events for BTN_SOUTH through
    // BTN_THUMBR and two absolute axes from -32768 to 32767, then creates the device. If setup or
    // creation fails, the descriptor is closed and set to -1, so exists() reports false.
    KernelGamepad() {
        m_fd = ::open("/dev/uinput", O_WRONLY | O_NONBLOCK);
        if (m_fd < 0)
            return;
        ::ioctl(m_fd, UI_SET_EVBIT, EV_KEY);
        for (int key = BTN_SOUTH; key <= BTN_THUMBR; ++key)
            ::ioctl(m_fd, UI_SET_KEYBIT, key);
        ::ioctl(m_fd, UI_SET_EVBIT, EV_ABS);
        for (const int axis : {ABS_X, ABS_Y}) {
            ::ioctl(m_fd, UI_SET_ABSBIT, axis);
            uinput_abs_setup abs{};
            abs.code = static_cast<__u16>(axis);
            abs.absinfo.minimum = -32768;
            abs.absinfo.maximum = 32767;
            ::ioctl(m_fd, UI_ABS_SETUP, &abs);
        }
        uinput_setup setup{};
        setup.id.bustype = BUS_USB;
        setup.id.vendor = 0x1234;
        setup.id.product = 0x5678;
        // The test below finds the pad in SDL's list by this name.
        std::snprintf(setup.name, UINPUT_MAX_NAME_SIZE, "Velkora test pad");
        if (::ioctl(m_fd, UI_DEV_SETUP, &setup) < 0 || ::ioctl(m_fd, UI_DEV_CREATE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~KernelGamepad() {
        if (m_fd >= 0) {
            ::ioctl(m_fd, UI_DEV_DESTROY);
            ::close(m_fd);
        }
    }
    bool exists() const { return m_fd >= 0; }
    // Each event is followed by a SYN_REPORT, so readers get it as one complete frame.
    void button(int key, bool down) {
        send(EV_KEY, key, down ? 1 : 0);
        send(EV_SYN, SYN_REPORT, 0);
    }
    void axis(int code, int value) {
        send(EV_ABS, code, value);
        send(EV_SYN, SYN_REPORT, 0);
    }

private:
    // Writes one input_event record. A short write fails the test, but the ASSERT returns only
    // from this function.
    void send(int type, int code, int value) {
        input_event event{};
        event.type = static_cast<__u16>(type);
        event.code = static_cast<__u16>(code);
        event.value = value;
        ASSERT_EQ(::write(m_fd, &event, sizeof event), static_cast<ssize_t>(sizeof event));
    }
    int m_fd = -1;
};

} // namespace

TEST(Joysticks, APadWithAKernelInputDeviceWakesTheProgramOnlyWhenItsButtonsMove) {
    // Without write access to /dev/uinput no kernel device can be made, so the test is skipped
    // instead of failing.
    if (::access("/dev/uinput", W_OK) != 0)
        GTEST_SKIP() << "SKIPPED: /dev/uinput is not writable here, so no kernel input device can "
                        "be made; the input-device path is covered by a pipe standing in for it";
    KernelGamepad gamepad;
    if (!gamepad.exists())
        GTEST_SKIP() << "SKIPPED: the kernel refused to make a uinput gamepad";
    ASSERT_TRUE(Joysticks::initialiseSubsystem());
    Joysticks sticks;
    // SDL learns of the new device from the kernel shortly after it appears.
    int index = -1;
    // Refreshes SDL's joystick list until one whose name contains the pad's name appears; if
    // several match, the last index wins.
    ASSERT_TRUE(waitUntil([&] {
        SDL_JoystickUpdate();
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (const char* name = SDL_JoystickNameForIndex(i);
                name && std::strstr(name, "Velkora test pad"))
                index = i;
        }
        return index >= 0;
    }));
    ASSERT_TRUE(sticks.openJoystick(1, index));
    int news = 0;
    sticks.addButtonsListener([&](int slot) {
        if (slot == 1)
            ++news;
    });
    sticks.setWatched(1, true);
    // The pad has a /dev/input node, so the slot is read when that node has events rather than by
    // polling.
    EXPECT_TRUE(sticks.isEventDriven(1)) << "the pad's /dev/input node is watched, not looked at";
    gamepad.button(BTN_SOUTH, true);
    // Waits for both a report and a pressed flag. BTN_SOUTH reads as button 0 here, and BTN_EAST
    // as button 1 further down.
    ASSERT_TRUE(waitUntil([&] { return news > 0 && !down(sticks.buttonsDown(1)).empty(); }, 3000));
    EXPECT_EQ(down(sticks.buttonsDown(1)), std::vector<int>{0});
    gamepad.button(BTN_SOUTH, false);
    ASSERT_TRUE(waitUntil([&] { return down(sticks.buttonsDown(1)).empty(); }, 3000));
    // A stick pushed all the way answers nothing: the button after it is the only news.
    const int before = news;
    gamepad.axis(ABS_X, 32767);
    gamepad.axis(ABS_Y, -32768);
    gamepad.button(BTN_EAST, true);
    ASSERT_TRUE(waitUntil([&] { return news > before; }, 3000));
    ASSERT_TRUE(waitUntil([&] { return !down(sticks.buttonsDown(1)).empty(); }, 3000));
    EXPECT_EQ(down(sticks.buttonsDown(1)), std::vector<int>{1});
    // Both axes pushed to their ends add no report, so the count grows by exactly one, for the
    // button.
    EXPECT_EQ(news, before + 1) << "an axis moved no button";
    sticks.setWatched(1, false);
    sticks.closeAll();
}
