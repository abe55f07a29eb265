// Starts a program and reports the milliseconds until a window with the given title is mapped
// on the X display (the release message of the quiz, or the bare program's message box).
// Usage: startup_probe <title> <program> [arguments]
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The environment of this process, passed on unchanged to the child.
extern char** environ;

namespace {

std::string windowTitle(xcb_connection_t* connection, xcb_window_t window) {
    // Asks for up to 256 32-bit units (1024 bytes) of WM_NAME, of any type. A missing property or
    // a failed reply gives an empty string.
    auto cookie = xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME,
                                   XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::string title;
    if (reply) {
        title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<size_t>(xcb_get_property_value_length(reply)));
        // XCB replies are allocated with malloc, so the caller frees them.
        free(reply);
    }
    return title;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <title> <program> [arguments]\n", argv[0]);
        return 2;
    }
    const std::string wanted = argv[1];
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 2;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Subscribing on the root window before the child starts ensures no map of a root-level window
    // is missed.
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // argv + 2 passes the program followed by its arguments, ending at argv's own null terminator.
    // posix_spawn does not search PATH, so the program must be given as a path.
    if (posix_spawn(&child, argv[2], nullptr, nullptr, argv + 2, environ) != 0)
        return 2;
    double elapsed = -1;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        // The high bit of response_type marks events sent with SendEvent; masking it treats them
        // like any other.
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
        free(event);
        // Only an exact title match ends the wait.
        if (mapped && windowTitle(connection, window) == wanted) {
            elapsed =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            break;
        }
    }
    // The child is killed whether or not its window was seen, then reaped.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::printf("%.1f\n", elapsed);
    // If the connection ends before a match, it prints -1 and exits with 1.
    return elapsed < 0 ? 1 : 0;
}
