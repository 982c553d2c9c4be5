#include "storage/Clock.h"

#include <atomic>

namespace {
TSystemClock SystemClock;
std::atomic<TClock *> CurrentClock{&SystemClock};
}

QDateTime TSystemClock::Now() const
{
    return QDateTime::currentDateTime();
}

TClock &Clock()
{
    return *CurrentClock.load();
}

TScopedClock::TScopedClock(TClock &clock) : FPrevious(CurrentClock.exchange(&clock)) {}

TScopedClock::~TScopedClock()
{
    CurrentClock.store(FPrevious);
}
