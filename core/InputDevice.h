#pragma once

#include <array>

// What a player answers with: one of the two key sets of the keyboard, one of three joysticks, or
// their own phone. None until the player is set up.
enum class InputDevice { None, KeySet1, KeySet2, Joystick1, Joystick2, Joystick3, Phone };

// The order the player setup offers them in.
inline constexpr std::array<InputDevice, 6> allInputDevices{
    InputDevice::KeySet1,   InputDevice::KeySet2,   InputDevice::Joystick1,
    InputDevice::Joystick2, InputDevice::Joystick3, InputDevice::Phone};

// 1 or 2 for a key set, else 0.
constexpr int keySetNumber(InputDevice device) {
    return device == InputDevice::KeySet1 ? 1 : device == InputDevice::KeySet2 ? 2 : 0;
}

// 1 to 3 for a joystick, else 0.
constexpr int joystickNumber(InputDevice device) {
    switch (device) {
    case InputDevice::Joystick1:
        return 1;
    case InputDevice::Joystick2:
        return 2;
    case InputDevice::Joystick3:
        return 3;
    default:
        return 0;
    }
}

constexpr InputDevice keySet(int number) {
    return number == 2 ? InputDevice::KeySet2 : InputDevice::KeySet1;
}

constexpr InputDevice joystick(int number) {
    return number == 3   ? InputDevice::Joystick3
           : number == 2 ? InputDevice::Joystick2
                         : InputDevice::Joystick1;
}
