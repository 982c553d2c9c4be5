#pragma once

// The seams a test world installs for its whole life: a fixed clock, recorded waits,
// scripted message boxes and a scripted random source (0, 1, 2, 3, then 0 again).
// Worlds derive from it first, so the seams are in place before anything they build
// and stay until after it is gone.

#include "base/Clock.h"
#include "base/MessageBoxes.h"
#include "base/RandomSource.h"
#include "base/Wait.h"
#include "support/FakeClock.h"
#include "support/RecordingWaiter.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedRandom.h"

#include <QDateTime>

struct TInjectedSeams
{
    explicit TInjectedSeams(const QDateTime &now) : Clock(now) {}

    TFakeClock Clock;
    TScopedClock ClockScope{Clock};
    TRecordingWaiter Waiter;
    TScopedWaiter WaiterScope{Waiter};
    TScriptedMessageBoxes Boxes;
    TScopedMessageBoxes BoxScope{Boxes};
    TScriptedRandom Random{{0, 1, 2, 3}};
    TScopedRandom RandomScope{Random};
};
