#include "base/Clock.h"

QDateTime TSystemClock::Now() const
{
    return QDateTime::currentDateTime();
}

TSeam<TClock> &ClockSeam()
{
    static TSystemClock system;
    static TSeam<TClock> seam(system);
    return seam;
}
