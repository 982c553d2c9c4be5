#include "ui/hotkeys/HotKeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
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
        FHeld.Clear();
        break;
    case QEvent::ApplicationStateChange:
        if (static_cast<QApplicationStateChangeEvent *>(event)->applicationState() != Qt::ApplicationActive)
            FHeld.Clear();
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
