#pragma once

#include "platform/SteadyClock.h"

// A steady clock that moves only when told.
class TFakeSteadyClock final : public TSteadyClock
{
public:
    qint64 NowMs() const override { return FNow; }
    void Set(qint64 ms) { FNow = ms; }
    void AdvanceMs(qint64 ms) { FNow += ms; }

private:
    qint64 FNow = 0;
};
