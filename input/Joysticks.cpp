/*
 * Wraps SDL's joystick API for three numbered slots, each holding an open device, its id and the
 * states of buttons 0 to 15. joystickinit opens a device into a slot and starts the SDL joystick
 * subsystem on first use. joystickpoll refreshes the button states, and buttonflags and joyid read
 * them back. closeAll releases every slot, and joysticks() gives one process-wide instance.
 */
#include "Joysticks.h"

#include <SDL.h>

#include <stdexcept>

bool Joysticks::initialiseSubsystem()
{
    // The static lambda runs once; later calls return its first result, so a failed start stays
    // failed for the process.
    static const bool started = [] {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
            return false;
        // Buttons are polled; queued events would only pile up.
        SDL_JoystickEventState(SDL_IGNORE);
        return true;
    }();
    return started;
}

Joysticks::JoystickSlot& Joysticks::slotAt(int slot)
{
    // A slot outside 1..3 throws std::out_of_range; the const overload shares this check.
    if (slot < 1 || slot > 3)
        throw std::out_of_range("joystick slot outside 1..3");
    return m_slots[static_cast<size_t>(slot - 1)];
}

const Joysticks::JoystickSlot& Joysticks::slotAt(int slot) const
{
    return const_cast<Joysticks*>(this)->slotAt(slot);
}

bool Joysticks::joystickinit(int slot, int32_t deviceId)
{
    JoystickSlot& s = slotAt(slot);
    // The id is stored even when opening the device then fails.
    s.joyid = deviceId;
    // Any device already in the slot is closed first, so a slot holds at most one open device.
    if (s.device) {
        SDL_JoystickClose(s.device);
        s.device = nullptr;
    }
    if (!initialiseSubsystem())
        return false;
    SDL_JoystickUpdate(); // notices devices plugged in since the last look
    // An id outside the attached devices fails and leaves the slot empty.
    if (deviceId < 0 || deviceId >= SDL_NumJoysticks())
        return false;
    s.device = SDL_JoystickOpen(deviceId);
    if (!s.device)
        return false;
    SDL_JoystickUpdate();
    return true;
}

void Joysticks::joystickpoll(int slot)
{
    JoystickSlot& s = slotAt(slot);
    // With no device, or one pulled out, every flag reads false, which is the same as no button
    // down.
    if (!s.device || !SDL_JoystickGetAttached(s.device)) {
        s.buttonflags.fill(false);
        return;
    }
    SDL_JoystickUpdate();
    const int buttons = SDL_JoystickNumButtons(s.device);
    // Buttons beyond the device's count read false: a 10-button pad leaves flags 10 to 15 false.
    for (int i = 15; i >= 0; --i)
        s.buttonflags[static_cast<size_t>(i)] = i < buttons && SDL_JoystickGetButton(s.device, i) != 0;
}

const ButtonFlags& Joysticks::buttonflags(int slot) const { return slotAt(slot).buttonflags; }

int32_t Joysticks::joyid(int slot) const { return slotAt(slot).joyid; }

void Joysticks::closeAll()
{
    for (JoystickSlot& s : m_slots) {
        if (s.device)
            SDL_JoystickClose(s.device);
        s = JoystickSlot{};
    }
}

Joysticks& joysticks()
{
    static Joysticks instance;
    return instance;
}
