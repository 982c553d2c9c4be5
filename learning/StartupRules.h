#pragma once

#include <QDate>
#include <QString>

// Small decisions of the start-up, as functions of the day and the settings.

// The consolidation list that opens when the main window first shows: 14 on
// the 27th of a month (ConsolidateEndMonth), 13 on a Friday (ConsolidateEndWeek),
// 12 on a Wednesday (ConsolidateMiddleWeek); 0 for none, and always 0 when the
// day was already handled (lastConsolidateDate is today's "yyyy-mm-dd").
struct TConsolidationFlags
{
    bool EndMonth = true;
    bool EndWeek = true;
    bool MiddleWeek = true;
};
int ConsolidationKind(const QDate &today, const QString &lastConsolidateDate, const TConsolidationFlags &flags);

// The daily exchange runs again when its dates are empty: they are emptied on
// the first start of a day and when the main database was just made.
bool ShouldResetDailyDates(bool firstRun, const QString &lastRunDate, const QString &today);
