#pragma once

#include "screens/hotkeys/HeldKeys.h"
#include "screens/hotkeys/KeyTable.h"

#include <QObject>

#include <functional>

// The program's one application event filter for keys: every key press of
// every window of the program goes through the key table once. It grabs
// nothing: keys typed into other programs never reach it.
//
// A press that a message box, a dialog or an open menu or list is taking
// (a modal window or a pop-up is up) is left to it; the program's own
// borderless windows still take the keys. The command runs after the key
// event, never inside the filter, so a window it opens modally does not run
// its loop inside the key's delivery. The key still reaches the focused control
// unless the table consumes it.
//
// The held keys are the program's own key events: they are forgotten whenever
// a release could be lost (the keyboard moves to another window, a modal
// window opens or closes, the program loses the keyboard).
class THotKeyFilter final : public QObject
{
public:
    // windows: the windows as they are now; run: the command (called later).
    THotKeyFilter(std::function<TKeyWindowState()> windows, std::function<void(const TKeyAction &)> run,
                  QObject *parent = nullptr);

    const QSet<int> &HeldKeys() const { return FHeld.Keys(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool KeyPress(const class QKeyEvent &key);
    // Keys whose release may never come are no longer held: a key that is
    // not down must not steer a later press.
    void ForgetHeldKeys();

    std::function<TKeyWindowState()> FWindows;
    std::function<void(const TKeyAction &)> FRun;
    THeldKeys FHeld;
    // The last press seen: the same event passes the filter once for every
    // receiver it is delivered to (the window, the focused widget, its parents).
    const QEvent *FLastPress = nullptr;
    quint64 FLastTimestamp = 0;
    int FLastKey = 0;
};

// Whether a modal window that is not one of the program's borderless windows,
// or an open menu or list, is taking the keys.
bool KeysTakenByBoxOrMenu();
