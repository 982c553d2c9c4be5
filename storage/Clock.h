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

// A clock that stands still until told otherwise.
class TFakeClock final : public TClock
{
public:
    explicit TFakeClock(const QDateTime &now = QDateTime(QDate(2017, 1, 2), QTime(13, 5, 9)))
        : FNow(now) {}
    QDateTime Now() const override { return FNow; }
    void Set(const QDateTime &now) { FNow = now; }
    void Set(const QDate &day, const QTime &time = QTime(12, 0)) { FNow = QDateTime(day, time); }
    void AdvanceSecs(qint64 secs) { FNow = FNow.addSecs(secs); }
    void AdvanceMSecs(qint64 ms) { FNow = FNow.addMSecs(ms); }

private:
    QDateTime FNow;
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
