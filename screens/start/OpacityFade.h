#pragma once

#include "base/Timer.h"

#include <QtGlobal>
#include <functional>
#include <memory>

// A window's opacity moved from one value to another over a time, in steps on
// the timer seam, so that a fade never blocks the program and tests run it in
// virtual time.
class TOpacityFade
{
public:
    static constexpr int StepMs = 40;

    TOpacityFade();

    // Each new opacity, the first one at once.
    std::function<void(qreal)> OnOpacity;
    // The last opacity was given.
    std::function<void()> OnDone;

    // Replaces a fade still running. A duration of 0 or less gives the end
    // value and ends at once.
    void Start(qreal from, qreal to, int durationMs);
    void Stop() { FTimer->SetEnabled(false); }
    bool Running() const { return FTimer->Enabled(); }

private:
    void Step();
    void Give(qreal opacity);

    std::unique_ptr<TTimer> FTimer;
    qreal FFrom = 0;
    qreal FTo = 1;
    int FDuration = 0;
    int FElapsed = 0;
};
