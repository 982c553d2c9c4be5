#include "platform/WindowManager.h"

#include "platform/PlatformLog.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

bool IsForeignWindow(quint32 activeWindow, quintptr ownWindowId)
{
    return activeWindow != 0 && quintptr(activeWindow) != ownWindowId;
}

bool IsFullScreenState(const QList<quint32> &stateAtoms, quint32 fullscreenAtom)
{
    return fullscreenAtom != 0 && stateAtoms.contains(fullscreenAtom);
}

namespace {

// xcb hands out replies and errors allocated with malloc.
struct TFreeDeleter
{
    void operator()(void *memory) const { std::free(memory); }
};
template <class T>
using TXcbPointer = std::unique_ptr<T, TFreeDeleter>;

// The reply to a request, or null when there is none; an error is logged.
template <class Reply, class Cookie>
TXcbPointer<Reply> Answer(xcb_connection_t *connection, Cookie cookie,
                          Reply *(*fetch)(xcb_connection_t *, Cookie, xcb_generic_error_t **), const char *what)
{
    xcb_generic_error_t *rawError = nullptr;
    TXcbPointer<Reply> reply(fetch(connection, cookie, &rawError));
    const TXcbPointer<xcb_generic_error_t> error(rawError);
    if (error)
        qCWarning(lcPlatform) << "The X server refused" << what << "with error" << error->error_code;
    return reply;
}

enum TAtom { NetActiveWindow, NetWmState, NetWmStateFullscreen, AtomCount };

// The atoms the window manager has set up; XCB_ATOM_NONE for one it lacks.
std::array<xcb_atom_t, AtomCount> InternAtoms(xcb_connection_t *connection)
{
    static constexpr std::array<const char *, AtomCount> names = {"_NET_ACTIVE_WINDOW", "_NET_WM_STATE",
                                                                  "_NET_WM_STATE_FULLSCREEN"};
    std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
    for (int i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(connection, 1, uint16_t(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, AtomCount> atoms{};
    for (int i = 0; i < AtomCount; ++i) {
        const auto reply = Answer(connection, cookies[i], &xcb_intern_atom_reply, names[i]);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return atoms;
}

// A property made of 32-bit values of the given type; empty when the window
// lacks it or it has another type.
QList<quint32> ReadProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                            const char *what)
{
    constexpr uint32_t MaxValues = 1024;
    const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, MaxValues);
    const auto reply = Answer(connection, cookie, &xcb_get_property_reply, what);
    QList<quint32> values;
    if (!reply || reply->type != type || reply->format != 32)
        return values;
    const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(quint32));
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    return values;
}

} // namespace

bool IsFullScreenWindowInFront(xcb_connection_t *connection, quintptr ownWindowId)
{
    if (!connection || xcb_connection_has_error(connection))
        return false;
    // The window manager keeps _NET_ACTIVE_WINDOW on the first screen's root,
    // the only one on any current desktop.
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (screens.rem == 0)
        return false;
    const auto atoms = InternAtoms(connection);
    if (atoms[NetActiveWindow] == XCB_ATOM_NONE || atoms[NetWmState] == XCB_ATOM_NONE)
        return false; // a window manager that does not tell
    const QList<quint32> active =
        ReadProperty(connection, screens.data->root, atoms[NetActiveWindow], XCB_ATOM_WINDOW, "_NET_ACTIVE_WINDOW");
    if (active.isEmpty() || !IsForeignWindow(active.first(), ownWindowId))
        return false;
    const QList<quint32> state = ReadProperty(connection, active.first(), atoms[NetWmState], XCB_ATOM_ATOM, "_NET_WM_STATE");
    return IsFullScreenState(state, atoms[NetWmStateFullscreen]);
}

bool IsFullScreenWindowInFront(quintptr ownWindowId)
{
#if QT_CONFIG(xcb)
    if (qGuiApp && QGuiApplication::platformName() == u"xcb") {
        if (const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            return IsFullScreenWindowInFront(x11->connection(), ownWindowId);
    }
#else
    Q_UNUSED(ownWindowId);
#endif
    return false;
}
