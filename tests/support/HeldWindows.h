#pragma once

#include "screens/panel/LoopHolds.h"

#include <map>

// The windows a test puts up: each holds the loop from Set(window, true) until
// Set(window, false) or the end of the test. Declare it after its registry.
class THeldWindows
{
public:
    explicit THeldWindows(TLoopHolds &holds) : FHolds(holds) {}
    void Set(TLoopHold window, bool up)
    {
        if (up)
            FHeld.try_emplace(window, FHolds.Take(window));
        else
            FHeld.erase(window);
    }

private:
    TLoopHolds &FHolds;
    std::map<TLoopHold, TLoopHolds::THold> FHeld;
};
