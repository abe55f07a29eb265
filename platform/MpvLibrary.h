#pragma once

#include <mpv/client.h>

// libmpv, loaded on first use rather than at program start: it brings some two hundred shared
// libraries along, which would otherwise slow every start of the quiz.
struct MpvLibrary {
    decltype(&mpv_create) create = nullptr;
    decltype(&mpv_initialize) initialize = nullptr;
    decltype(&mpv_terminate_destroy) terminate_destroy = nullptr;
    decltype(&mpv_set_option_string) set_option_string = nullptr;
    decltype(&mpv_request_log_messages) request_log_messages = nullptr;
    decltype(&mpv_set_wakeup_callback) set_wakeup_callback = nullptr;
    decltype(&mpv_wait_event) wait_event = nullptr;
    decltype(&mpv_command_async) command_async = nullptr;
    decltype(&mpv_set_property_async) set_property_async = nullptr;
    decltype(&mpv_get_property) get_property = nullptr;
    decltype(&mpv_error_string) error_string = nullptr;

    // The loaded library, or nullptr when libmpv cannot be found.
    static const MpvLibrary* get();
};
