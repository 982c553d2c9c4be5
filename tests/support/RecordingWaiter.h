#pragma once

#include "base/Wait.h"

#include <QList>
#include <functional>

// Returns at once after handling the events already waiting; records the
// times asked for. OnWait, when set, runs inside the wait (e.g. to move a fake clock).
class TRecordingWaiter final : public TWaiter
{
public:
    void Wait(int milliseconds) override;
    QList<int> Waits;
    std::function<void(int)> OnWait;
};
