#include "learning/StartupRules.h"

#include "base/DateHelpers.h"

int ConsolidationKind(const QDate &today, const QString &lastConsolidateDate, const TConsolidationFlags &flags)
{
    if (lastConsolidateDate == DayText(today))
        return 0;
    if (today.day() == 27 && flags.EndMonth)
        return 14;
    if (today.dayOfWeek() == Qt::Friday && flags.EndWeek)
        return 13;
    if (today.dayOfWeek() == Qt::Wednesday && flags.MiddleWeek)
        return 12;
    return 0;
}

bool ShouldResetDailyDates(bool firstRun, const QString &lastRunDate, const QString &today)
{
    return firstRun || lastRunDate != today;
}
