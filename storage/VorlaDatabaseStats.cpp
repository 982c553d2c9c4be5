// Learning statistics of a lesson: counts of words, of the daily schedule and of points.
//
// "Today" and "now" are the clock seam's local day and moment, bound as parameters. The
// stored stamps and days are local times as well, so a window of 7 or 28 days is measured
// between two local times whatever the machine's time zone.

#include "storage/DateHelpers.h"
#include "storage/VorlaDatabase.h"

#include <sqlite3.h>

namespace {

// The query's value, or "0" when it gives none.
QString CountOrZero(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("0") : value;
}

} // namespace

QString TVorlaDatabase::CountWords()
{
    return CountOrZero(QueryValue(QStringLiteral("SELECT COUNT(id) FROM nodes WHERE 1 ")));
}

QString TVorlaDatabase::CountViewed()
{
    return CountOrZero(QueryValue(QStringLiteral("SELECT COUNT(id) FROM nodes WHERE view > 0")));
}

QString TVorlaDatabase::CountLearned()
{
    return CountOrZero(
        QueryValue(QStringLiteral("SELECT COUNT(id) FROM nodes WHERE learned_on IS NOT NULL")));
}

QString TVorlaDatabase::CountNotLearned()
{
    return CountOrZero(
        QueryValue(QStringLiteral("SELECT COUNT(id) FROM nodes WHERE (learned_on IS NULL) ")));
}

QString TVorlaDatabase::CountLearnedToday()
{
    return CountOrZero(QueryValue(
        QStringLiteral("SELECT COUNT(id) FROM nodes WHERE DATE(learned_on) = ?"), {TodayStr()}));
}

QString TVorlaDatabase::CountLearnedWithin(int days)
{
    return CountOrZero(QueryValue(
        QStringLiteral("SELECT COUNT(id) FROM nodes WHERE julianday(?) - julianday(learned_on) <= ?"),
        {NowStr(), days}));
}

QString TVorlaDatabase::CountScheduledWithin(int days, bool notLearnedOnly)
{
    const QString sql = notLearnedOnly
        ? QStringLiteral("SELECT COUNT(DISTINCT wid) FROM wods WHERE (julianday(?) - julianday(date) "
                         "<= ?) AND learned IS NULL")
        : QStringLiteral("SELECT COUNT(DISTINCT wid) FROM wods WHERE julianday(?) - julianday(date) "
                         "<= ?");
    return CountOrZero(QueryValue(sql, {NowStr(), days}));
}

QString TVorlaDatabase::CountLearned7Days() { return CountLearnedWithin(7); }
QString TVorlaDatabase::CountLearned28Days() { return CountLearnedWithin(28); }
QString TVorlaDatabase::CountScheduled7Days() { return CountScheduledWithin(7, false); }
QString TVorlaDatabase::CountScheduled28Days() { return CountScheduledWithin(28, false); }
QString TVorlaDatabase::CountNotLearned7Days() { return CountScheduledWithin(7, true); }
QString TVorlaDatabase::CountNotLearned28Days() { return CountScheduledWithin(28, true); }

QString TVorlaDatabase::CountScheduledToday()
{
    return CountOrZero(
        QueryValue(QStringLiteral("SELECT COUNT(wid) FROM wods WHERE date = ?"), {TodayStr()}));
}

QString TVorlaDatabase::CountNotLearnedToday()
{
    return CountOrZero(QueryValue(
        QStringLiteral("SELECT COUNT(wid) FROM wods WHERE (date = ?) AND learned IS NULL"),
        {TodayStr()}));
}

QString TVorlaDatabase::GetTotalPoints()
{
    // NULL (so "0") when one point column is NULL in every row; spelling points do not count.
    return CountOrZero(QueryValue(QStringLiteral(
        "SELECT  sum(learned_point) + sum(tested_point) + sum(practised_point) + "
        "sum(heard_point) + sum(saw_point)   FROM nodes;")));
}

QString TVorlaDatabase::GetLearningDays()
{
    const auto st = Prepare(
        QStringLiteral("SELECT max(julianday(?) - julianday(date)) FROM wods;"));
    st->BindString(1, NowStr());
    // The real difference truncated towards zero; no row reads 0.
    const qint32 days = st->Step() == SQLITE_ROW ? st->ColumnInt(0) : 0;
    return QString::number(qint64(days) + 1);
}
