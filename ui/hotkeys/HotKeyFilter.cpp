#include "ui/hotkeys/HotKeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <QWidget>

bool KeysTakenByBoxOrMenu()
{
    if (QApplication::activePopupWidget())
        return true;
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && !modal->windowFlags().testFlag(Qt::FramelessWindowHint);
}

THotKeyFilter::THotKeyFilter(std::function<TKeyWindowState()> windows, std::function<void(const TKeyAction &)> run,
                             QObject *parent)
    : QObject(parent), FWindows(std::move(windows)), FRun(std::move(run))
{
    // The keyboard moved to another window: a release aimed at the old one may
    // never reach the program (the new one takes it, or nothing does).
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { ForgetHeldKeys(); });
}

void THotKeyFilter::ForgetHeldKeys()
{
    // The press being delivered stays known: when what it does moves the
    // keyboard, its next receivers still see the same press.
    FHeld.Clear();
}

bool THotKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (KeyPress(*static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        FHeld.Release(key->key(), key->isAutoRepeat());
        FLastPress = nullptr;
        break;
    }
    case QEvent::ApplicationDeactivate:
        ForgetHeldKeys();
        break;
    case QEvent::ApplicationStateChange:
        if (static_cast<QApplicationStateChangeEvent *>(event)->applicationState() != Qt::ApplicationActive)
            ForgetHeldKeys();
        break;
    // A modal window opened or closed: the keys of the windows it blocks are
    // dropped before anyone sees them, their releases too; and a window that
    // closes on a key's press (Esc) never gets its release.
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        ForgetHeldKeys();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool THotKeyFilter::KeyPress(const QKeyEvent &key)
{
    if (&key == FLastPress && key.timestamp() == FLastTimestamp && key.key() == FLastKey)
        return false; // the same press, delivered to the next receiver
    FLastPress = &key;
    FLastTimestamp = key.timestamp();
    FLastKey = key.key();
    if (!FHeld.Press(key.key(), key.isAutoRepeat()))
        return false;
    if (KeysTakenByBoxOrMenu() || !FWindows)
        return false;
    TKeyPress press;
    press.Key = key.key();
    press.Control = key.modifiers().testFlag(Qt::ControlModifier);
    press.AutoRepeat = key.isAutoRepeat();
    press.Held = FHeld.Keys();
    const TKeyAction action = DispatchKey(press, FWindows());
    if ((action.Command != TKeyCommand::None || action.Ready) && FRun)
        QMetaObject::invokeMethod(this, [this, action] { FRun(action); }, Qt::QueuedConnection);
    return action.Consume;
}
