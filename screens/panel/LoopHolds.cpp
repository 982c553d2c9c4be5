#include "screens/panel/LoopHolds.h"

#include <algorithm>
#include <utility>

TLoopHolds::THold::THold(THold &&other) noexcept
    : FHolds(std::exchange(other.FHolds, nullptr)), FWindow(other.FWindow)
{
}

TLoopHolds::THold &TLoopHolds::THold::operator=(THold &&other) noexcept
{
    if (this != &other) {
        Release();
        FHolds = std::exchange(other.FHolds, nullptr);
        FWindow = other.FWindow;
    }
    return *this;
}

void TLoopHolds::THold::Release()
{
    if (TLoopHolds *holds = std::exchange(FHolds, nullptr))
        holds->FTaken.removeOne(FWindow);
}

TLoopHolds::THold TLoopHolds::Take(TLoopHold window)
{
    FTaken.append(window);
    return THold(*this, window);
}

bool TLoopHolds::IsHeldByAnyOf(std::initializer_list<TLoopHold> windows) const
{
    return std::any_of(windows.begin(), windows.end(), [this](TLoopHold window) { return IsHeldBy(window); });
}
