#pragma once

#include "platform/Seam.h"

#include <QtGlobal>

// Milliseconds on a clock that only moves forward whatever happens to the
// wall clock, for "how long ago was that". Only differences mean anything.
class TSteadyClock
{
public:
    virtual ~TSteadyClock() = default;
    virtual qint64 NowMs() const = 0;
};

// The system's monotonic clock.
class TSystemSteadyClock final : public TSteadyClock
{
public:
    qint64 NowMs() const override;
};

// The steady clock in use: the system's unless a TScopedSteadyClock overrides it.
TSeam<TSteadyClock> &SteadyClockSeam();

class TScopedSteadyClock : public TScopedSeam<TSteadyClock>
{
public:
    explicit TScopedSteadyClock(TSteadyClock &clock) : TScopedSeam<TSteadyClock>(SteadyClockSeam(), clock) {}
};
