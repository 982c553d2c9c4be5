#include "platform/SteadyClock.h"

#include <chrono>

qint64 TSystemSteadyClock::NowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TSeam<TSteadyClock> &SteadyClockSeam()
{
    static TSystemSteadyClock system;
    static TSeam<TSteadyClock> seam(system);
    return seam;
}
