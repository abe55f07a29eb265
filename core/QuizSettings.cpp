/*
 * Finds which player answers with a given device by scanning players in order, capped by both
 * playerCount and the array size. The key-set, joystick and phone queries range-check their
 * argument and then reuse that scan.
 */
#include "core/QuizSettings.h"

int QuizSettings::ownerOf(InputDevice device) const {
    for (int p = 1; p <= playerCount && p <= PlayerArray::count; ++p) {
        // The first match wins, so a phone shared by several players reports the lowest-numbered
        // one.
        if (players(p).device == device)
            return p;
    }
    return 0;
}

int QuizSettings::keySetOwner(int keySet) const {
    return keySet == 1 || keySet == 2 ? ownerOf(::keySet(keySet)) : 0;
}

int QuizSettings::joystickOwner(int joystick) const {
    return joystick >= 1 && joystick <= 3 ? ownerOf(::joystick(joystick)) : 0;
}

bool QuizSettings::usesPhone(int player) const {
    return player >= 1 && player <= playerCount && player <= PlayerArray::count &&
           players(player).device == InputDevice::Phone;
}

bool QuizSettings::anyPhone() const {
    return ownerOf(InputDevice::Phone) != 0;
}
