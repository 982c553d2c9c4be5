#pragma once

#include "base/Clock.h"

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
