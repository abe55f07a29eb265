#pragma once

#include "platform/Joysticks.h"

#include <SDL.h>

#include <vector>

// SDL's virtual joysticks, standing in for gamepads plugged into the machine.
class VirtualJoysticks {
public:
    VirtualJoysticks() { Joysticks::initialiseSubsystem(); }
    ~VirtualJoysticks() {
        for (SDL_Joystick* handle : m_handles)
            SDL_JoystickClose(handle);
        while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(0))
            SDL_JoystickDetachVirtual(0);
    }

    // Plugs in one more joystick; returns its device index.
    int attach(int buttons = 16) {
        const int index =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, buttons, 1);
        m_handles.push_back(SDL_JoystickOpen(index));
        return index;
    }

    void press(int index, int button, bool down = true) {
        SDL_JoystickSetVirtualButton(m_handles.at(static_cast<size_t>(index)), button,
                                     down ? 1 : 0);
    }
    void release(int index, int button) { press(index, button, false); }

    void moveStick(int index, int16_t value) {
        SDL_JoystickSetVirtualAxis(m_handles.at(static_cast<size_t>(index)), 0, value);
        SDL_JoystickSetVirtualHat(m_handles.at(static_cast<size_t>(index)), 0, SDL_HAT_UP);
    }

    void unplug(int index) { SDL_JoystickDetachVirtual(index); }

private:
    std::vector<SDL_Joystick*> m_handles;
};
