#include "support/FakeScheduler.h"

#include <algorithm>
#include <limits>

namespace {

// Runs its action when it goes, also when a handler throws.
class TOnExit
{
public:
    explicit TOnExit(std::function<void()> action) : FAction(std::move(action)) {}
    ~TOnExit() { FAction(); }
    TOnExit(const TOnExit &) = delete;
    TOnExit &operator=(const TOnExit &) = delete;

private:
    std::function<void()> FAction;
};

} // namespace

// A timer living in a scheduler's virtual time. It is due at FDue while it
// runs (enabled with an interval above 0).
class TFakeTimer final : public TTimer
{
public:
    TFakeTimer(TFakeScheduler &scheduler, quint64 order) : FScheduler(&scheduler), FOrder(order) {}
    ~TFakeTimer() override
    {
        if (FScheduler)
            FScheduler->Forget(this);
    }

private:
    friend class TFakeScheduler;

    void Restart() override
    {
        if (Runs() && FScheduler)
            FDue = FScheduler->Now() + Interval();
    }

    TFakeScheduler *FScheduler; // null once the scheduler is gone
    const quint64 FOrder;
    qint64 FDue = 0;
    bool FInHandler = false;
    int FFires = 0;
};

TFakeScheduler::TFakeScheduler() : FClock(FOwnClock) {}

TFakeScheduler::TFakeScheduler(TFakeClock &clock) : FClock(clock) {}

TFakeScheduler::~TFakeScheduler()
{
    for (TFakeTimer *timer : FTimers)
        timer->FScheduler = nullptr;
}

TScopedFakeScheduler TFakeScheduler::Install()
{
    return TScopedFakeScheduler(*this);
}

std::unique_ptr<TTimer> TFakeScheduler::CreateTimer()
{
    auto timer = std::make_unique<TFakeTimer>(*this, FCreated++);
    FTimers.push_back(timer.get());
    return timer;
}

void TFakeScheduler::Wait(int milliseconds)
{
    if (milliseconds > 0)
        AdvanceBy(milliseconds);
}

void TFakeScheduler::AdvanceBy(qint64 milliseconds)
{
    const qint64 target = FNow + std::max<qint64>(milliseconds, 0);
    while (FireNext(target)) {
    }
    MoveTo(target);
}

bool TFakeScheduler::RunUntil(const std::function<bool()> &pred, qint64 maxMilliseconds)
{
    const qint64 deadline = FNow + std::max<qint64>(maxMilliseconds, 0);
    if (pred())
        return true;
    while (FireNext(deadline)) {
        if (pred())
            return true;
    }
    MoveTo(deadline);
    return pred();
}

std::optional<qint64> TFakeScheduler::NextDue() const
{
    if (const TFakeTimer *next = Next(std::numeric_limits<qint64>::max()))
        return std::max(next->FDue, FNow);
    return std::nullopt;
}

int TFakeScheduler::FireCount(const TTimer &timer) const
{
    const auto *fake = dynamic_cast<const TFakeTimer *>(&timer);
    return fake && fake->FScheduler == this ? fake->FFires : 0;
}

int TFakeScheduler::RunningTimerCount() const
{
    return int(std::count_if(FTimers.begin(), FTimers.end(), [](const TFakeTimer *t) { return t->Runs(); }));
}

TFakeTimer *TFakeScheduler::Next(qint64 limit) const
{
    limit = std::max(limit, FNow);
    TFakeTimer *next = nullptr;
    for (TFakeTimer *timer : FTimers) { // creation order: the first of equals wins
        if (timer->Runs() && !timer->FInHandler && timer->FDue <= limit && (!next || timer->FDue < next->FDue))
            next = timer;
    }
    return next;
}

bool TFakeScheduler::FireNext(qint64 limit)
{
    TFakeTimer *timer = Next(limit);
    if (!timer)
        return false;
    // Overdue timers (held back while their handler ran) fire now, not in the past.
    const qint64 moment = std::max(timer->FDue, FNow);
    MoveTo(moment);
    // Due again one period on, or one period from now when periods were missed;
    // the handler may still change that.
    timer->FDue += timer->Interval();
    if (timer->FDue <= moment)
        timer->FDue = moment + timer->Interval();
    ++timer->FFires;
    ++FTotalFires;
    if (!timer->OnTimer)
        return true;

    // The handler may destroy its timer or replace OnTimer: it runs from a
    // copy, and the timer is looked up again afterwards.
    const std::function<void()> handler = timer->OnTimer;
    const quint64 order = timer->FOrder;
    timer->FInHandler = true;
    const TOnExit leave([this, order] {
        if (TFakeTimer *alive = Find(order))
            alive->FInHandler = false;
    });
    handler();
    return true;
}

TFakeTimer *TFakeScheduler::Find(quint64 order) const
{
    const auto found = std::find_if(FTimers.begin(), FTimers.end(),
                                    [order](const TFakeTimer *t) { return t->FOrder == order; });
    return found == FTimers.end() ? nullptr : *found;
}

void TFakeScheduler::MoveTo(qint64 moment)
{
    if (moment <= FNow)
        return;
    FClock.AdvanceMSecs(moment - FNow);
    FNow = moment;
}

void TFakeScheduler::Forget(TFakeTimer *timer)
{
    FTimers.erase(std::remove(FTimers.begin(), FTimers.end(), timer), FTimers.end());
}
