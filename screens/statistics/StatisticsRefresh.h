#pragma once

#include <functional>
#include <utility>

// The statistics window's figures read again after something changed them (an
// exercise ended, another lesson became current). The window connects its
// refresh here when it is built; until then a refresh does nothing.
class TStatisticsRefresh
{
public:
    void SetTarget(std::function<void()> refresh) { FRefresh = std::move(refresh); }
    void Refresh() const
    {
        if (FRefresh)
            FRefresh();
    }

private:
    std::function<void()> FRefresh;
};
