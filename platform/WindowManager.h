#pragma once

#include <QList>
#include <QtGlobal>

// True when another program's window is in front and fills the screen (a
// film, a game, a presentation), so the program should not pop up over it.
// Asks the X11 window manager (EWMH: the root window's _NET_ACTIVE_WINDOW and
// that window's _NET_WM_STATE). False on other platforms (Wayland, offscreen),
// when no window is active, when the active one is ownWindowId, and when the
// window manager cannot tell.
bool IsFullScreenWindowInFront(quintptr ownWindowId);

// The same question put to the X server behind connection (the window
// manager of its first screen); false for a null connection.
struct xcb_connection_t;
bool IsFullScreenWindowInFront(xcb_connection_t *connection, quintptr ownWindowId);

// The decisions behind it, apart from the queries:
// whether the active window (0: none) belongs to someone else;
bool IsForeignWindow(quint32 activeWindow, quintptr ownWindowId);
// whether a window's state atoms include the full-screen atom (0: the window
// manager does not know that atom, so no window can be in that state).
bool IsFullScreenState(const QList<quint32> &stateAtoms, quint32 fullscreenAtom);
