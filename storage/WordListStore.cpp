#include "storage/WordListStore.h"

#include "base/Clock.h"
#include "base/DateHelpers.h"
#include "storage/LessonStore.h"
#include "storage/SqliteStatement.h"

#include <sqlite3.h>

namespace {

// The same rows as " AND wid IN (SELECT id FROM nodes WHERE learned_on IS NULL)", each
// row's word looked up by its key instead of the set of every unlearned word built first.
constexpr char kNotLearnedWid[] =
    " AND EXISTS (SELECT 1 FROM nodes WHERE nodes.id = wods.wid AND nodes.learned_on IS NULL)";
// "+" keeps the engine off the index on learned_on: most words of a lesson are
// unlearned, and that index would hand them over one by one, each row then looked
// up again in the table, where a scan (or the list's own index) reads each once.
constexpr char kNotLearned[] = " AND +learned_on IS NULL ";

// A lower bound, as day text, for the stamps and days of a window of that many days before
// now (a day kept in hand for stamps with a time-zone offset). It only narrows the index
// range the engine reads; the Julian-day comparison decides which rows belong.
QString WindowStart(const QDateTime &now, int days)
{
    return DayText(now.date().addDays(-days - 1));
}

} // namespace

QStringList TWordListStore::Column0(const QString &sql, const QVariantList &values)
{
    const auto st = FDb.PrepareBound(sql, values);
    QStringList ids;
    while (st->Step() == SQLITE_ROW)
        ids.append(st->ColumnString(0));
    return ids;
}

QStringList TWordListStore::Ids(const QString &sql, const QVariantList &values)
{
    // Ids are integers: their decimal text is made here rather than by the engine.
    const auto st = FDb.PrepareBound(sql, values);
    QStringList ids;
    while (st->Step() == SQLITE_ROW)
        ids.append(QString::number(st->ColumnInt(0)));
    return ids;
}

QStringList TWordListStore::ListScheduledToday(bool hideLearned)
{
    QString sql = QStringLiteral("SELECT wid FROM wods WHERE date = ?");
    if (hideLearned)
        sql += QLatin1String(kNotLearnedWid);
    return Ids(sql, {TodayStr()});
}

QStringList TWordListStore::ListLearnedToday()
{
    // The range on the stamp reads only the days around today from the index; DATE() decides.
    const QDate today = Clock().Today();
    return Ids(QStringLiteral("SELECT id FROM nodes WHERE learned_on >= ? AND learned_on < ? AND "
                                  "DATE(learned_on) = ? ORDER BY learned_on ASC"),
                   {DayText(today.addDays(-1)), DayText(today.addDays(2)), DayText(today)});
}

QStringList TWordListStore::ListNotLearnedToday(bool hideLearned)
{
    QString sql = QStringLiteral("SELECT wid FROM wods WHERE (date = ?) AND learned IS NULL");
    if (hideLearned)
        sql += QLatin1String(kNotLearnedWid);
    return Ids(sql, {TodayStr()});
}

QStringList TWordListStore::ListViewed(bool hideLearned)
{
    QString sql = QStringLiteral("SELECT id FROM nodes WHERE view > 0 ");
    if (hideLearned)
        sql += QLatin1String(kNotLearned);
    return Ids(sql);
}

QStringList TWordListStore::ListLearned()
{
    return Ids(QStringLiteral("SELECT id FROM nodes WHERE learned_on IS NOT NULL ORDER BY learned_on ASC"));
}

QStringList TWordListStore::ListNotLearned()
{
    return Ids(QStringLiteral("SELECT id FROM nodes WHERE +learned_on IS NULL "));
}

QStringList TWordListStore::ListAllWords(bool hideLearned)
{
    QString sql = QStringLiteral("SELECT id FROM nodes WHERE 1=1");
    if (hideLearned)
        sql += QLatin1String(kNotLearned);
    return Ids(sql);
}

QStringList TWordListStore::ListLoved(bool hideLearned)
{
    QString sql = QStringLiteral("SELECT id FROM nodes WHERE loved_on IS NOT NULL ");
    if (hideLearned)
        sql += QLatin1String(kNotLearned);
    sql += QLatin1String(" ORDER BY loved_on ASC");
    return Ids(sql);
}

QStringList TWordListStore::ListLearnedWithin(int days)
{
    const QDateTime now = Clock().Now();
    return Ids(QStringLiteral("SELECT id FROM nodes WHERE learned_on >= ? AND "
                                  "julianday(?) - julianday(learned_on) <= ? ORDER BY learned_on ASC"),
                   {WindowStart(now, days), StampText(now), days});
}

QStringList TWordListStore::ListScheduledWithin(int days, bool hideLearned)
{
    // Each word once, at the place of its earliest day in the window.
    const QDateTime now = Clock().Now();
    QString sql = QStringLiteral("SELECT wid FROM wods WHERE date >= ? AND julianday(?) - julianday(date) <= ? ");
    if (hideLearned)
        sql += QLatin1String(kNotLearnedWid);
    sql += QLatin1String(" GROUP BY wid ORDER BY MIN(date) ASC, MIN(rowid) ASC");
    return Ids(sql, {WindowStart(now, days), StampText(now), days});
}

QStringList TWordListStore::ListNotLearnedWithin(int days)
{
    const QDateTime now = Clock().Now();
    return Ids(QStringLiteral("SELECT wid FROM wods WHERE date >= ? AND (julianday(?) - julianday(date) <= ?) "
                                  "AND (learned IS NULL) GROUP BY wid ORDER BY MIN(date) ASC, MIN(rowid) ASC"),
                   {WindowStart(now, days), StampText(now), days});
}

QStringList TWordListStore::ListTitlesByLength()
{
    return Column0(QStringLiteral("SELECT title FROM nodes ORDER BY length(title) DESC, id ASC"));
}
