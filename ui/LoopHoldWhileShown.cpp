#include "ui/LoopHoldWhileShown.h"

#include <QEvent>
#include <QWidget>

TLoopHoldWhileShown::TLoopHoldWhileShown(QWidget &window, TLoopHolds &holds, TLoopHold name)
    : QObject(&window), FWindow(window), FHolds(holds), FName(name)
{
    window.installEventFilter(this);
    Follow();
}

bool TLoopHoldWhileShown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &FWindow && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        Follow();
    return QObject::eventFilter(watched, event);
}

void TLoopHoldWhileShown::Follow()
{
    if (!FWindow.isVisible())
        FHold.Release();
    else if (!FHold.IsTaken())
        FHold = FHolds.Take(FName);
}
