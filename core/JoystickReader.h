#pragma once

#include "ButtonDecoding.h"

#include <functional>

// The button state of the three joystick slots, as the answer devices read it.
class JoystickReader {
public:
    virtual ~JoystickReader() = default;

    // Reads the slot's buttons. One update reads every joystick: pollers of the same moment may
    // share it by letting only the first of them update.
    virtual void joystickpoll(int slot, bool update = true) = 0;
    virtual const ButtonFlags& buttonflags(int slot) const = 0;

    // While a slot is watched, each change of its buttons reaches the listeners soon after it
    // happens. Nothing is read while no slot is watched.
    virtual void setWatched(int slot, bool watched) = 0;
    // Returns an id for removeButtonsListener.
    virtual int addButtonsListener(std::function<void(int slot)> listener) = 0;
    virtual void removeButtonsListener(int id) = 0;
};
