#pragma once

#include "ButtonDecoding.h"

// The button state of the three joystick slots, as the answer routing reads it.
class JoystickReader {
public:
    virtual ~JoystickReader() = default;

    // Reads the slot's buttons. One update reads every joystick: pollers of the same moment may
    // share it by letting only the first of them update.
    virtual void joystickpoll(int slot, bool update = true) = 0;
    virtual const ButtonFlags& buttonflags(int slot) const = 0;
};
