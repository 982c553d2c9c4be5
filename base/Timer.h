#pragma once

#include "platform/Seam.h"

#include <functional>
#include <memory>

// A window timer with the semantics the program's handlers were written for:
//  - enabling a timer that is already enabled does not restart its period;
//  - an interval of 0 (or below) never fires, whether enabled or not;
//  - setting a different interval on an enabled timer restarts its period;
//    setting the same interval changes nothing;
//  - disabling stops it; a later enable starts a full period.
// OnTimer runs on the GUI thread. A timer never fires again while its own
// handler runs (a wait inside the handler lets other timers fire, not it).
class TTimer
{
public:
    virtual ~TTimer() = default;
    void SetEnabled(bool enabled);
    bool Enabled() const { return FEnabled; }
    void SetInterval(int milliseconds);
    int Interval() const { return FInterval; }
    // Enabled with an interval that can fire.
    bool Runs() const { return FEnabled && FInterval > 0; }

    std::function<void()> OnTimer;

protected:
    // The state changed in a way that starts a full period from now (when the
    // timer runs) or stops it.
    virtual void Restart() = 0;

private:
    bool FEnabled = false;
    int FInterval = 1000; // as every new timer
};

// Makes the program's timers: real ones, or a test scheduler's virtual ones.
class TTimerFactory
{
public:
    virtual ~TTimerFactory() = default;
    virtual std::unique_ptr<TTimer> CreateTimer() = 0;
};

// Timers over QTimer.
class TQtTimerFactory final : public TTimerFactory
{
public:
    std::unique_ptr<TTimer> CreateTimer() override;
};

TSeam<TTimerFactory> &TimerSeam();

class TScopedTimerFactory : public TScopedSeam<TTimerFactory>
{
public:
    explicit TScopedTimerFactory(TTimerFactory &factory) : TScopedSeam<TTimerFactory>(TimerSeam(), factory) {}
};

// A new disabled timer with interval 1000 ms from the factory in use.
std::unique_ptr<TTimer> CreateTimer();
