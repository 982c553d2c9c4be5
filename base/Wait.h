#pragma once

#include "platform/Seam.h"

#include <QList>
#include <functional>

// Every timed wait of the program. Events (timers, clicks, keys) are handled
// while it waits, so the code after a wait must expect any state to have
// changed; waits may nest.
class TWaiter
{
public:
    virtual ~TWaiter() = default;
    virtual void Wait(int milliseconds) = 0;
};

// A nested event loop ended by a single-shot timer.
class TEventLoopWaiter final : public TWaiter
{
public:
    void Wait(int milliseconds) override;
};

TSeam<TWaiter> &WaiterSeam();

class TScopedWaiter : public TScopedSeam<TWaiter>
{
public:
    explicit TScopedWaiter(TWaiter &waiter) : TScopedSeam<TWaiter>(WaiterSeam(), waiter) {}
};

// Returns after the given time while events keep being handled.
void WaitWithMessages(int milliseconds);
