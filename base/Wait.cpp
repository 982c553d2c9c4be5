#include "base/Wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

void TEventLoopWaiter::Wait(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}


TSeam<TWaiter> &WaiterSeam()
{
    static TEventLoopWaiter loop;
    static TSeam<TWaiter> seam(loop);
    return seam;
}

void WaitWithMessages(int milliseconds)
{
    WaiterSeam().Get().Wait(milliseconds);
}
