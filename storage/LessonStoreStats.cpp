// Learning statistics of a lesson: counts of words, of the daily schedule and of points.
//
// "Today" and "now" are the clock seam's local day and moment, bound as parameters. The
// stored stamps and days are local times as well, so a window of 7 or 28 days is measured
// between two local times whatever the machine's time zone.

#include "base/Clock.h"
#include "base/DateHelpers.h"
#include "storage/LessonStore.h"

#include <sqlite3.h>

namespace {

// A lower bound, as day text, for the stamps and days of a window of that many days before
// now: every stamp inside the window sorts at or after it (a day is kept in hand for stamps
// that carry a time-zone offset). It only narrows the index range the engine reads; the
// Julian-day comparison decides which rows count.
QString WindowStart(const QDateTime &now, int days)
{
    return DayText(now.date().addDays(-days - 1));
}

// The query's value, or "0" when it gives none.
QString CountOrZero(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("0") : value;
}

} // namespace

QString TLessonStore::CountWords()
{
    return CountOrZero(QueryValue(QStringLiteral("SELECT COUNT(id) FROM nodes WHERE 1 ")));
}

std::optional<qint32> TLessonStore::WordCountIfReadable()
{
    bool counted = false;
    const qint32 words = QueryValue(QStringLiteral("SELECT COUNT(id) FROM nodes")).toInt(&counted);
    if (!counted)
        return std::nullopt;
    return words;
}

QString TLessonStore::CountViewed()
{
    return CountOrZero(QueryValue(QStringLiteral("SELECT COUNT(id) FROM nodes WHERE view > 0")));
}

QString TLessonStore::CountLearned()
{
    return CountOrZero(
        QueryValue(QStringLiteral("SELECT COUNT(id) FROM nodes WHERE learned_on IS NOT NULL")));
}

QString TLessonStore::CountLoved()
{
    return CountOrZero(
        QueryValue(QStringLiteral("SELECT COUNT(id) FROM nodes WHERE loved_on IS NOT NULL")));
}

QString TLessonStore::CountNotLearned()
{
    return CountOrZero(
        QueryValue(QStringLiteral("SELECT COUNT(id) FROM nodes WHERE (learned_on IS NULL) ")));
}

QString TLessonStore::CountLearnedToday()
{
    // The range on the stamp lets the engine read only the days around today from the
    // index; the DATE() test alone decides.
    const QDate today = Clock().Today();
    return CountOrZero(QueryValue(
        QStringLiteral("SELECT COUNT(id) FROM nodes WHERE learned_on >= ? AND learned_on < ? AND "
                       "DATE(learned_on) = ?"),
        {DayText(today.addDays(-1)), DayText(today.addDays(2)), DayText(today)}));
}

QString TLessonStore::CountLearnedWithin(int days)
{
    const QDateTime now = Clock().Now();
    return CountOrZero(QueryValue(
        QStringLiteral("SELECT COUNT(id) FROM nodes WHERE learned_on >= ? AND "
                       "julianday(?) - julianday(learned_on) <= ?"),
        {WindowStart(now, days), StampText(now), days}));
}

QString TLessonStore::CountScheduledWithin(int days, bool notLearnedOnly)
{
    const QDateTime now = Clock().Now();
    const QString sql = notLearnedOnly
        ? QStringLiteral("SELECT COUNT(DISTINCT wid) FROM wods WHERE date >= ? AND "
                         "(julianday(?) - julianday(date) <= ?) AND learned IS NULL")
        : QStringLiteral("SELECT COUNT(DISTINCT wid) FROM wods WHERE date >= ? AND "
                         "julianday(?) - julianday(date) <= ?");
    return CountOrZero(QueryValue(sql, {WindowStart(now, days), StampText(now), days}));
}

QString TLessonStore::CountLearned7Days() { return CountLearnedWithin(7); }
QString TLessonStore::CountLearned28Days() { return CountLearnedWithin(28); }
QString TLessonStore::CountScheduled7Days() { return CountScheduledWithin(7, false); }
QString TLessonStore::CountScheduled28Days() { return CountScheduledWithin(28, false); }
QString TLessonStore::CountNotLearned7Days() { return CountScheduledWithin(7, true); }
QString TLessonStore::CountNotLearned28Days() { return CountScheduledWithin(28, true); }

QString TLessonStore::CountScheduledToday()
{
    return CountOrZero(
        QueryValue(QStringLiteral("SELECT COUNT(wid) FROM wods WHERE date = ?"), {TodayStr()}));
}

QString TLessonStore::CountNotLearnedToday()
{
    return CountOrZero(QueryValue(
        QStringLiteral("SELECT COUNT(wid) FROM wods WHERE (date = ?) AND learned IS NULL"),
        {TodayStr()}));
}

QString TLessonStore::GetTotalPoints()
{
    // The sum of the five point columns over all words (spelling points do not count); no
    // total (so "0") when one of the columns is NULL in every row. One sum of the row
    // totals, which reads each index entry once, after a check that each column has a value.
    return CountOrZero(QueryValue(QStringLiteral(
        "SELECT CASE WHEN EXISTS (SELECT 1 FROM nodes WHERE learned_point IS NOT NULL) "
        "AND EXISTS (SELECT 1 FROM nodes WHERE tested_point IS NOT NULL) "
        "AND EXISTS (SELECT 1 FROM nodes WHERE practised_point IS NOT NULL) "
        "AND EXISTS (SELECT 1 FROM nodes WHERE heard_point IS NOT NULL) "
        "AND EXISTS (SELECT 1 FROM nodes WHERE saw_point IS NOT NULL) "
        "THEN (SELECT sum(coalesce(learned_point, 0) + coalesce(tested_point, 0) + "
        "coalesce(practised_point, 0) + coalesce(heard_point, 0) + coalesce(saw_point, 0)) "
        "FROM nodes) END")));
}

QString TLessonStore::GetLearningDays()
{
    // The largest difference comes from the earliest day: the first valid day in the date
    // index, instead of a Julian day for every row.
    const auto st = Prepare(QStringLiteral(
        "SELECT julianday(?) - julianday(date) FROM wods WHERE julianday(date) IS NOT NULL "
        "ORDER BY date LIMIT 1"));
    st->BindString(1, NowStr());
    // The real difference truncated towards zero; no row reads 0.
    const qint32 days = st->Step() == SQLITE_ROW ? st->ColumnInt(0) : 0;
    return QString::number(qint64(days) + 1);
}
