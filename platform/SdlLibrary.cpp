/*
 * Loads SDL2 with dlopen on first use, trying the versioned library name first, and fills the
 * SdlLibrary's function pointers from it. JoystickPath may be missing; every other function is
 * required, and if any of them is missing get returns nullptr.
 */
#include "platform/SdlLibrary.h"

#include "platform/SharedLibrary.h"

namespace {

using sharedlibrary::resolve;

bool load(SdlLibrary& sdl) {
    void* handle = sharedlibrary::openFirst({"libSDL2-2.0.so.0", "libSDL2-2.0.so", "libSDL2.so"});
    if (!handle)
        return false;
    // A missing JoystickPath does not fail the load, so callers must check it for nullptr.
    if (!resolve(handle, "SDL_JoystickPath", sdl.JoystickPath))
        sdl.JoystickPath = nullptr;
    // The && chain stops at the first missing function; the opened library stays loaded either
    // way.
    return resolve(handle, "SDL_SetHint", sdl.SetHint) &&
           resolve(handle, "SDL_InitSubSystem", sdl.InitSubSystem) &&
           resolve(handle, "SDL_JoystickEventState", sdl.JoystickEventState) &&
           resolve(handle, "SDL_JoystickUpdate", sdl.JoystickUpdate) &&
           resolve(handle, "SDL_NumJoysticks", sdl.NumJoysticks) &&
           resolve(handle, "SDL_JoystickOpen", sdl.JoystickOpen) &&
           resolve(handle, "SDL_JoystickClose", sdl.JoystickClose) &&
           resolve(handle, "SDL_JoystickGetAttached", sdl.JoystickGetAttached) &&
           resolve(handle, "SDL_JoystickNumButtons", sdl.JoystickNumButtons) &&
           resolve(handle, "SDL_JoystickGetButton", sdl.JoystickGetButton);
}

} // namespace

const SdlLibrary* SdlLibrary::get() {
    // The local statics make the load run once, on the first call; a failed load is not retried
    // later.
    static SdlLibrary library;
    static const bool loaded = load(library);
    return loaded ? &library : nullptr;
}
