#pragma once

#include <SDL.h>

// SDL's joystick support, loaded when the joysticks are first needed: the library brings its
// audio and display dependencies along, which the quiz does not need at start-up.
struct SdlLibrary {
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_JoystickEventState) JoystickEventState = nullptr;
    decltype(&SDL_JoystickUpdate) JoystickUpdate = nullptr;
    decltype(&SDL_NumJoysticks) NumJoysticks = nullptr;
    decltype(&SDL_JoystickOpen) JoystickOpen = nullptr;
    decltype(&SDL_JoystickClose) JoystickClose = nullptr;
    decltype(&SDL_JoystickGetAttached) JoystickGetAttached = nullptr;
    decltype(&SDL_JoystickNumButtons) JoystickNumButtons = nullptr;
    decltype(&SDL_JoystickGetButton) JoystickGetButton = nullptr;
    // SDL 2.24 and later: the device node behind a joystick; nullptr with an older SDL.
    decltype(&SDL_JoystickPath) JoystickPath = nullptr;

    // The loaded library, or nullptr when SDL cannot be found.
    static const SdlLibrary* get();
};
