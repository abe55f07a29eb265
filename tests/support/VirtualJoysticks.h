#pragma once

#include "platform/Joysticks.h"

#include <SDL.h>

#include <unistd.h>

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

// A pipe standing in for a joystick's kernel input device: its reading end goes to the joysticks
// (watchDescriptor), and each news() is a byte of "something happened" on it.
class StandInDevice {
public:
    StandInDevice() {
        int ends[2];
        if (::pipe(ends) == 0) {
            m_readEnd = ends[0];
            m_writeEnd = ends[1];
        }
    }
    ~StandInDevice() { unplug(); }
    StandInDevice(const StandInDevice&) = delete;
    StandInDevice& operator=(const StandInDevice&) = delete;

    bool exists() const { return m_readEnd >= 0; }
    // For Joysticks::watchDescriptor, which keeps it.
    int readEnd() const { return m_readEnd; }
    bool news() const { return m_writeEnd >= 0 && ::write(m_writeEnd, "e", 1) == 1; }
    // The device goes away: its reader sees the end.
    void unplug() {
        if (m_writeEnd >= 0)
            ::close(m_writeEnd);
        m_writeEnd = -1;
    }

private:
    int m_readEnd = -1;
    int m_writeEnd = -1;
};
