#pragma once

#include "base/Timer.h"

#include <QList>
#include <memory>

// Timers that fire only when the test says so; the factory keeps every timer
// it made, in order (the test must not use one after its owner freed it).
class TManualTimer final : public TTimer
{
public:
    // The end of a period: the handler runs when the timer could fire at all.
    bool Fire()
    {
        if (!Runs() || !OnTimer)
            return false;
        OnTimer();
        return true;
    }

private:
    void Restart() override {}
};

class TManualTimers final : public TTimerFactory
{
public:
    std::unique_ptr<TTimer> CreateTimer() override
    {
        auto timer = std::make_unique<TManualTimer>();
        Made.append(timer.get());
        return timer;
    }
    QList<TManualTimer *> Made;
};
