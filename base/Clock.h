#pragma once

#include <QDate>
#include <QDateTime>

#include "platform/Seam.h"

// The program's single source of the current date and time. Everything that
// asks "what day / what moment is it" goes through Clock(), so a test can move
// the whole program to another day or hour by installing a TFakeClock.
class TClock
{
public:
    virtual ~TClock() = default;
    virtual QDateTime Now() const = 0; // local date and time
    QDate Today() const { return Now().date(); }
};

// The machine's local clock.
class TSystemClock final : public TClock
{
public:
    QDateTime Now() const override;
};

// The clock in use: the system clock unless a TScopedClock overrides it.
TSeam<TClock> &ClockSeam();
inline TClock &Clock() { return ClockSeam().Get(); }

// Installs a clock for its lifetime and puts the previous one back afterwards.
class TScopedClock : public TScopedSeam<TClock>
{
public:
    explicit TScopedClock(TClock &clock) : TScopedSeam<TClock>(ClockSeam(), clock) {}
};
