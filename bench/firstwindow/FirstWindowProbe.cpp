// Starts a program and reports how long it took until it put its first window on the
// display, and the CPU time its threads had used by then, then ends it with SIGTERM
// and waits for it. The first window is the first top-level window mapped on the X
// server with the given title (WM_NAME) that takes the keyboard (WM_HINTS input):
// windows that never take it, such as the program's help bubble, cards and notices,
// do not count.
// Usage: first_window_probe TIMEOUT_MS TITLE PROGRAM [ARGS...]
// Prints "WALL_MS CPU_MS".

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The time on a processor of every thread of the process so far, in milliseconds.
double CpuMs(pid_t pid)
{
    double ns = 0;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        double onCpu = 0;
        if (stat >> onCpu)
            ns += onCpu;
    }
    return ns / 1e6;
}

// The window's WM_NAME is title and its WM_HINTS let it take the keyboard.
bool IsTheWindow(xcb_connection_t *x, xcb_window_t window, std::string_view title)
{
    using TReply = std::unique_ptr<xcb_get_property_reply_t, decltype(&free)>;
    TReply name(xcb_get_property_reply(
                    x, xcb_get_property(x, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr),
                &free);
    if (!name || std::string_view(static_cast<const char *>(xcb_get_property_value(name.get())),
                                  size_t(xcb_get_property_value_length(name.get())))
                     != title)
        return false;
    TReply hints(xcb_get_property_reply(
                     x, xcb_get_property(x, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr),
                 &free);
    if (!hints || xcb_get_property_value_length(hints.get()) < 8)
        return true; // no hints: the window takes input
    const auto *words = static_cast<const uint32_t *>(xcb_get_property_value(hints.get()));
    const uint32_t inputHint = 1; // flags bit 0: the input field is set
    return (words[0] & inputHint) == 0 || words[1] != 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TIMEOUT_MS TITLE PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int timeoutMs = std::atoi(argv[1]);
    const std::string_view title = argv[2];
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(x.get())) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    // Every window mapped as a child of the root window (a top-level window) is reported.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.get(), root, XCB_CW_EVENT_MASK, &mask);
    free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr)); // the mask is in force

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[3], nullptr, nullptr, argv + 3, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[3]);
        return 2;
    }
    double elapsedMs = -1;
    double cpuMs = -1;
    pollfd watch{xcb_get_file_descriptor(x.get()), POLLIN, 0};
    while (elapsedMs < 0) {
        const double now = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (now > timeoutMs)
            break;
        std::unique_ptr<xcb_generic_event_t, decltype(&free)> event(xcb_poll_for_event(x.get()), &free);
        if (!event) {
            if (xcb_connection_has_error(x.get()))
                break;
            poll(&watch, 1, 10);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY
            && IsTheWindow(x.get(), reinterpret_cast<xcb_map_notify_event_t *>(event.get())->window, title)) {
            elapsedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            cpuMs = CpuMs(child);
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    if (elapsedMs < 0) {
        std::fprintf(stderr, "no window within %d ms\n", timeoutMs);
        return 1;
    }
    std::printf("%.1f %.1f\n", elapsedMs, cpuMs);
    return 0;
}
