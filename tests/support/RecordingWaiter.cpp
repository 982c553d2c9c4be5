#include "support/RecordingWaiter.h"

#include <QCoreApplication>

void TRecordingWaiter::Wait(int milliseconds)
{
    Waits.append(milliseconds);
    QCoreApplication::processEvents();
    if (OnWait)
        OnWait(milliseconds);
}
