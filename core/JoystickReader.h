#pragma once

#include "core/ButtonDecoding.h"

#include <functional>

// The three joystick slots as the setup and the answer devices see them: present or not, and
// their buttons.
class JoystickReader {
public:
    virtual ~JoystickReader() = default;

    // Looks for the slot's joystick (the slot-th one the system lists): true when present.
    virtual bool detect(int slot) = 0;
    // True while the slot's joystick is set up and still plugged in.
    virtual bool isAttached(int slot) const = 0;

    // Reads the slot's buttons. One update reads every joystick: pollers of the same moment may
    // share it by letting only the first of them update.
    virtual void readButtons(int slot, bool update = true) = 0;
    virtual const ButtonFlags& buttonsDown(int slot) const = 0;

    // While a slot is watched, each change of its buttons reaches the listeners soon after it
    // happens. Nothing is read while no slot is watched.
    virtual void setWatched(int slot, bool watched) = 0;
    // Returns an id for removeButtonsListener.
    virtual int addButtonsListener(std::function<void(int slot)> listener) = 0;
    virtual void removeButtonsListener(int id) = 0;
};
