/*
 * Opens libmpv the first time get is called and fills each of the struct's function pointers by
 * looking up its symbol name; whether that worked is decided once and kept for the rest of the
 * run.
 */
#include "platform/MpvLibrary.h"

#include "platform/SharedLibrary.h"

namespace {

using sharedlibrary::resolve;

// The && chain stops at the first symbol it cannot find, and one missing symbol fails the whole
// load.
bool load(MpvLibrary& mpv) {
    // The names are tried in the order listed, and the first one that opens is used.
    void* handle = sharedlibrary::openFirst({"libmpv.so.2", "libmpv.so.1", "libmpv.so"});
    if (!handle)
        return false;
    // Kept loaded for the rest of the run.
    return resolve(handle, "mpv_create", mpv.create) &&
           resolve(handle, "mpv_initialize", mpv.initialize) &&
           resolve(handle, "mpv_terminate_destroy", mpv.terminate_destroy) &&
           resolve(handle, "mpv_set_option_string", mpv.set_option_string) &&
           resolve(handle, "mpv_request_log_messages", mpv.request_log_messages) &&
           resolve(handle, "mpv_set_wakeup_callback", mpv.set_wakeup_callback) &&
           resolve(handle, "mpv_wait_event", mpv.wait_event) &&
           resolve(handle, "mpv_command_async", mpv.command_async) &&
           resolve(handle, "mpv_set_property_async", mpv.set_property_async) &&
           resolve(handle, "mpv_get_property", mpv.get_property) &&
           resolve(handle, "mpv_error_string", mpv.error_string);
}

} // namespace

const MpvLibrary* MpvLibrary::get() {
    static MpvLibrary library;
    // The static is set on the first call only, so a failed load is never tried again.
    static const bool loaded = load(library);
    return loaded ? &library : nullptr;
}
