#pragma once

#include "base/Clock.h"
#include "base/Timer.h"
#include "base/Wait.h"
#include "support/FakeClock.h"

#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

class TFakeTimer;
class TScopedFakeScheduler;

// Virtual time for tests. It makes the timers (TTimerFactory), answers the
// waits (TWaiter) and moves a TFakeClock along, so timed code runs at once and
// always the same way. Nothing happens until the test moves time:
//  - due timers fire in time order, timers due at the same moment in the order
//    they were created; during a handler the clock reads the moment its timer
//    was due;
//  - a periodic timer is due again one period after it fired; a timer that
//    missed periods (its handler waited longer than its interval) fires once,
//    late, and then keeps its period from there;
//  - a wait (WaitWithMessages inside a handler) moves time on and fires the
//    timers due meanwhile, except those whose handlers are running, as the
//    real event loop does; waits nest;
//  - posted Qt events are not processed.
// Timers may outlive the scheduler: they then never fire.
class TFakeScheduler final : public TTimerFactory, public TWaiter
{
public:
    // With a clock of its own, or moving the given one.
    TFakeScheduler();
    explicit TFakeScheduler(TFakeClock &clock);
    ~TFakeScheduler() override;
    TFakeScheduler(const TFakeScheduler &) = delete;
    TFakeScheduler &operator=(const TFakeScheduler &) = delete;

    // Installs this scheduler as timer factory, waiter and clock until the
    // returned object goes.
    [[nodiscard]] TScopedFakeScheduler Install();

    std::unique_ptr<TTimer> CreateTimer() override;
    // Moves time on by milliseconds (nothing for 0 or less).
    void Wait(int milliseconds) override;

    // Virtual milliseconds since the scheduler was made.
    qint64 Now() const { return FNow; }
    TFakeClock &Clock() { return FClock; }

    // Moves time on by milliseconds, firing what falls due on the way (timers
    // already overdue, because their handler was running when they were due,
    // fire first, even for 0).
    void AdvanceBy(qint64 milliseconds);
    // Moves time on to the first moment pred holds, checking it before the
    // first fire and after each; gives up after maxMilliseconds. Returns pred().
    bool RunUntil(const std::function<bool()> &pred, qint64 maxMilliseconds);
    // When the next timer is due, if any runs.
    std::optional<qint64> NextDue() const;

    // How often this scheduler's timer has fired (0 for any other timer).
    int FireCount(const TTimer &timer) const;
    // Fires of all timers together.
    int FireCount() const { return FTotalFires; }
    // Timers alive and running (enabled with an interval above 0).
    int RunningTimerCount() const;

private:
    friend class TFakeTimer;

    // The next timer to fire no later than limit (or now when that is later).
    TFakeTimer *Next(qint64 limit) const;
    // Fires the next timer due no later than limit; false when there is none.
    bool FireNext(qint64 limit);
    void MoveTo(qint64 moment);
    void Forget(TFakeTimer *timer);
    TFakeTimer *Find(quint64 order) const;

    TFakeClock FOwnClock;
    TFakeClock &FClock;
    qint64 FNow = 0;
    quint64 FCreated = 0;
    int FTotalFires = 0;
    std::vector<TFakeTimer *> FTimers; // alive, in creation order
};

// The scheduler as timer factory, waiter and clock for its lifetime.
class TScopedFakeScheduler
{
public:
    explicit TScopedFakeScheduler(TFakeScheduler &scheduler)
        : FClock(scheduler.Clock()), FTimers(scheduler), FWaiter(scheduler) {}

private:
    TScopedClock FClock;
    TScopedTimerFactory FTimers;
    TScopedWaiter FWaiter;
};
