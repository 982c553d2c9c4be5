#include "storage/ScheduleStore.h"

#include "base/Log.h"
#include "storage/LessonStore.h"
#include "storage/Savepoint.h"
#include "storage/SqliteErrors.h"
#include "storage/SqliteStatement.h"

#include <sqlite3.h>

#include <exception>
#include <memory>

namespace {

constexpr char kSavepoint[] = "schedule";

// The words of a day that are still to be done in an exercise: never handed out, or a
// result of 0. %1 is the kind's stamp column, %2 its result column.
constexpr char kPracticeLeftFromWhere[] =
    " FROM wods, nodes WHERE nodes.id = wods.wid AND wods.learned IS NULL AND wods.date = ? AND "
    "((nodes.%1 IS NULL) OR (nodes.%2 = 0))";

// "<before>%1<after><separator><before>%2<after>..." for count columns.
QString ColumnTerms(qsizetype count, QStringView before, QStringView after, QStringView separator)
{
    QString terms;
    for (qsizetype i = 1; i <= count; ++i) {
        if (i > 1)
            terms += separator;
        terms += before;
        terms += u'%' + QString::number(i);
        terms += after;
    }
    return terms;
}

// A lesson file that cannot be read as a lesson: tables missing, pages damaged, or
// (keyed) a header that does not decrypt to a database.
bool IsDamagedLessonError(const ESQLite3 &error, bool keyed)
{
    const int primary = error.ErrorCode() & 0xFF;
    const QString text = error.Message();
    return text.contains(u"no such table") || text.contains(u"malformed") || primary == SQLITE_CORRUPT
           || (keyed && primary == SQLITE_NOTADB);
}

} // namespace

TScheduleStore::TScheduleStore(TLessonStore &lessonDatabase) : FDb(lessonDatabase)
{
}

// --- Helpers --------------------------------------------------------------------------------

QString TScheduleStore::Query(const QString &sql, const QVariantList &values)
{
    // An empty text is a refused column name (logged by SpliceColumns): no row.
    return sql.isEmpty() ? QString() : FDb.QueryValue(sql, values);
}

void TScheduleStore::Execute(const QString &sql, const QVariantList &values)
{
    if (sql.isEmpty())
        throw ESQLite3("Column name refused for the schedule");
    FDb.ExecuteBound(sql, values);
}

TScheduleReadEnd TScheduleStore::ReadNewWordIds(const QString &where, const QString &orderBy,
                                                const QString &skipDay, int limit, QList<qint32> &ids)
{
    QString sql = QStringLiteral("SELECT id FROM nodes WHERE ") + where;
    QVariantList values;
    if (!skipDay.isEmpty()) {
        sql += QStringLiteral(" AND (id NOT IN (SELECT wid FROM wods WHERE date=?))");
        values << skipDay;
    }
    sql += QStringLiteral(" ORDER BY ") + orderBy + QStringLiteral(" LIMIT ?");
    values << limit;
    const bool keyed = !FDb.Password().isEmpty();
    try {
        const std::unique_ptr<TSqliteStatement> statement = FDb.PrepareBound(sql, values);
        while (statement->Step() == SQLITE_ROW)
            ids << statement->ColumnInt(0);
    } catch (const ESQLite3 &error) {
        LogCaughtException("new words of the day not read");
        return IsDamagedLessonError(error, keyed) ? TScheduleReadEnd::Damaged : TScheduleReadEnd::Failed;
    } catch (const std::exception &) {
        LogCaughtException("new words of the day not read");
        return TScheduleReadEnd::Failed;
    }
    return TScheduleReadEnd::Complete;
}

// --- A day's list ------------------------------------------------------------------------------

bool TScheduleStore::IsDayScheduled(const QString &day)
{
    return !Query(QStringLiteral("SELECT wid FROM wods WHERE date=? LIMIT 1"), {day}).isEmpty();
}

bool TScheduleStore::HasUnlearnedWord(const QString &day)
{
    return !Query(QStringLiteral("SELECT wid FROM wods WHERE learned IS NULL AND date = ? LIMIT 1"), {day})
                .isEmpty();
}

bool TScheduleStore::HasUnlearnedWordUnshownIn(const QStringList &modeColumns, const QString &day)
{
    if (modeColumns.isEmpty())
        return false;
    const QString sql = SpliceColumns(
        TColumnList::ModeFlags,
        QStringLiteral("SELECT wid FROM wods WHERE (")
            + ColumnTerms(modeColumns.size(), u"(", u" IS NULL)", u" OR ")
            + QStringLiteral(") AND (date = ?) AND (learned IS NULL) LIMIT 1"),
        modeColumns);
    return !Query(sql, {day}).isEmpty();
}

bool TScheduleStore::IsWordOnDay(qint32 id, const QString &day)
{
    return !Query(QStringLiteral("SELECT wid FROM wods WHERE date=? AND wid=? LIMIT 1"), {day, id}).isEmpty();
}

void TScheduleStore::InsertDayRows(const QString &day, const QList<qint32> &ids)
{
    if (ids.isEmpty())
        return;
    // One short statement for all rows, whatever their number: the ids travel as one
    // bound JSON array, read back in its order. The list enters whole or not at all.
    QByteArray list = "[";
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0)
            list += ',';
        list += QByteArray::number(ids.at(i));
    }
    list += ']';
    FDb.ExecuteBound(QStringLiteral("INSERT INTO wods(wid, date) SELECT value, ?1 FROM json_each(?2) ORDER BY key"),
                     {day, QString::fromLatin1(list)});
}

void TScheduleStore::AddDayRows(const QString &day, const QList<qint32> &ids, bool markSoundShown)
{
    TSavepoint savepoint(FDb, kSavepoint);
    InsertDayRows(day, ids);
    if (markSoundShown)
        MarkSoundModeShown(day);
    savepoint.Release();
}

void TScheduleStore::MarkSoundModeShown(const QString &day)
{
    // Rows flagged before are left as they are: a word that joins rewrites only its own row.
    FDb.ExecuteBound(QStringLiteral("UPDATE wods SET S = 1 WHERE date = ? AND S IS NOT 1"), {day});
}

void TScheduleStore::ClearModeFlagsOfUnlearned(const QStringList &modeColumns, const QString &day)
{
    if (modeColumns.isEmpty())
        return;
    Execute(SpliceColumns(TColumnList::ModeFlags,
                          QStringLiteral("UPDATE wods SET ") + ColumnTerms(modeColumns.size(), u"", u" = NULL", u", ")
                              + QStringLiteral(" WHERE (learned IS NULL) AND (date=?)"),
                          modeColumns),
            {day});
}

// --- New words -----------------------------------------------------------------------------------

TScheduleReadEnd TScheduleStore::ReadNewWordsAtRandom(int limit, const QString &skipDay, QList<qint32> &ids)
{
    // A random order needs every unlearned word: one query, sorted whole.
    return ReadNewWordIds(QStringLiteral("(learned_on IS NULL)"), QStringLiteral("loved_on DESC, RANDOM()"),
                          skipDay, limit, ids);
}

TScheduleReadEnd TScheduleStore::ReadLovedNewWords(int limit, const QString &skipDay, QList<qint32> &ids)
{
    // NULL sorts lowest, so "ORDER BY loved_on DESC, ord" over the unlearned words takes
    // these first, and they are few; the unary + keeps the engine from finding them among
    // all unlearned words through nodes_learned_on.
    return ReadNewWordIds(QStringLiteral("(+learned_on IS NULL) AND (loved_on IS NOT NULL)"),
                          QStringLiteral("loved_on DESC, ord, id"), skipDay, limit, ids);
}

TScheduleReadEnd TScheduleStore::ReadUnlovedNewWords(int limit, const QString &skipDay, QList<qint32> &ids)
{
    // From the front of the index nodes_new_words where the lesson has it (a lesson
    // without it gives the same words, sorted).
    return ReadNewWordIds(QStringLiteral("(learned_on IS NULL) AND (loved_on IS NULL)"),
                          QStringLiteral("ord, id"), skipDay, limit, ids);
}

// --- The next word -------------------------------------------------------------------------------

QString TScheduleStore::NextUnshownWordId(const QString &modeColumn, const QString &day, bool atRandom)
{
    return Query(SpliceColumns(TColumnList::ModeFlags,
                               QStringLiteral("SELECT wid FROM wods WHERE learned IS NULL AND date = ? AND %1 IS NULL")
                                   + (atRandom ? QStringLiteral(" ORDER BY RANDOM()") : QString())
                                   + QStringLiteral(" LIMIT 1"),
                               {modeColumn}),
                 {day});
}

QString TScheduleStore::RandomUnlearnedWordId(const QString &day)
{
    return Query(
        QStringLiteral("SELECT wid FROM wods WHERE learned IS NULL AND date = ? ORDER BY RANDOM() LIMIT 1"), {day});
}

qint32 TScheduleStore::CountDayRows(const QString &day)
{
    return Query(QStringLiteral("SELECT COUNT(*) FROM wods WHERE date = ?"), {day}).toInt();
}

QString TScheduleStore::RandomDayWordIdExcept(const QString &day, const QList<qint32> &excluded)
{
    QVariantList values{day};
    QString placeholders;
    for (const qint32 id : excluded) {
        placeholders += placeholders.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        values.append(id);
    }
    QString sql = QStringLiteral("SELECT wid FROM wods WHERE date = ?");
    if (!placeholders.isEmpty())
        sql += QStringLiteral(" AND wid NOT IN (") + placeholders + u')';
    return Query(sql + QStringLiteral(" ORDER BY RANDOM() LIMIT 1"), values);
}

QString TScheduleStore::WordMeaning(qint32 id)
{
    return Query(QStringLiteral("SELECT meaning FROM nodes WHERE id = ?"), {id});
}

QString TScheduleStore::RandomLovedUnlearnedWordId()
{
    return Query(QStringLiteral("SELECT id FROM nodes WHERE loved_on IS NOT NULL AND "
                                "learned_on IS NULL ORDER BY RANDOM() LIMIT 1"),
                 {});
}

TDatabaseFault TScheduleStore::RecordView(const QString &modeColumn, qint64 id, const QString &day)
{
    // Both writes in one transaction (one commit instead of two), kept whole or not at
    // all. A view that was not recorded never stops the caller.
    try {
        TSavepoint savepoint(FDb, kSavepoint);
        if (!modeColumn.isEmpty())
            Execute(SpliceColumns(TColumnList::ModeFlags,
                                  QStringLiteral("UPDATE wods SET %1 = 1 WHERE wid = ? AND date = ?"), {modeColumn}),
                    {id, day});
        FDb.ExecuteBound(QStringLiteral("UPDATE nodes SET view = view + 1 WHERE id = ?"), {id});
        savepoint.Release();
    } catch (const std::exception &error) {
        LogCaughtException("view not recorded");
        return DatabaseFaultOf(error);
    } catch (...) {
        LogCaughtException("view not recorded");
    }
    return TDatabaseFault::None;
}

// --- Learned and loved ---------------------------------------------------------------------------

void TScheduleStore::SetDayRowsLearned(qint32 id, const QString &stamp)
{
    FDb.ExecuteBound(QStringLiteral("UPDATE wods SET learned = ? WHERE wid = ?"), {stamp, id});
}

void TScheduleStore::ClearDayRowsLearned(qint32 id)
{
    FDb.ExecuteBound(QStringLiteral("UPDATE wods SET learned = NULL WHERE wid = ?"), {id});
}

void TScheduleStore::SetWordLearned(qint32 id, const QString &stamp, int points)
{
    FDb.ExecuteBound(QStringLiteral("UPDATE nodes SET learned_on = ?, learned_point = ? WHERE id = ?"),
                     {stamp, points, id});
}

void TScheduleStore::ClearWordLearned(qint32 id)
{
    FDb.ExecuteBound(QStringLiteral("UPDATE nodes SET learned_on = NULL, learned_point = 0 WHERE id = ?"), {id});
}

void TScheduleStore::SetWordLoved(qint32 id, const QString &stamp)
{
    FDb.ExecuteBound(QStringLiteral("UPDATE nodes SET loved_on = ? WHERE id = ?"), {stamp, id});
}

void TScheduleStore::ClearWordLoved(qint32 id)
{
    FDb.ExecuteBound(QStringLiteral("UPDATE nodes SET loved_on = NULL WHERE id = ?"), {id});
}

// --- Exercise results ----------------------------------------------------------------------------

bool TScheduleStore::HasUnlearnedWordNotDone(const TPracticeColumns &columns, const QString &day)
{
    // A word counts as not done only while its result is 0 (a reset puts 0 there).
    return !Query(SpliceColumns(TColumnList::Practice,
                                QStringLiteral("SELECT id FROM nodes WHERE (%1 = 0) AND (id IN (SELECT wid FROM "
                                               "wods WHERE learned IS NULL AND date = ?)) LIMIT 1"),
                                {columns.Result}),
                  {day})
                .isEmpty();
}

void TScheduleStore::SetPracticeResult(qint32 id, const TPracticeColumns &columns, int result, int points)
{
    Execute(SpliceColumns(TColumnList::Practice, QStringLiteral("UPDATE nodes SET %1 = ?, %2 = ? WHERE id = ?"),
                          {columns.Result, columns.Points}),
            {result, points, id});
}

QString TScheduleStore::NextPracticeWordId(const TPracticeColumns &columns, const QString &day,
                                           bool firstShownInEV)
{
    return Query(SpliceColumns(TColumnList::Practice,
                               QStringLiteral("SELECT wid") + QLatin1String(kPracticeLeftFromWhere)
                                   + (firstShownInEV ? QStringLiteral(" AND (wods.EV = 1) LIMIT 1")
                                                     : QStringLiteral(" ORDER BY RANDOM() LIMIT 1")),
                               {columns.Stamp, columns.Result}),
                 {day});
}

void TScheduleStore::StampPracticeHandedOut(qint64 id, const TPracticeColumns &columns, const QString &stamp)
{
    Execute(SpliceColumns(TColumnList::Practice, QStringLiteral("UPDATE nodes SET %1 = ? WHERE id = ?"),
                          {columns.Stamp}),
            {stamp, id});
}

qint32 TScheduleStore::CountPracticeLeft(const TPracticeColumns &columns, const QString &day)
{
    return Query(SpliceColumns(TColumnList::Practice,
                               QStringLiteral("SELECT COUNT(wid)") + QLatin1String(kPracticeLeftFromWhere),
                               {columns.Stamp, columns.Result}),
                 {day})
        .toInt();
}

QStringList TScheduleStore::PracticeWordIdsLeft(const TPracticeColumns &columns, const QString &day)
{
    const QString sql = SpliceColumns(TColumnList::Practice,
                                      QStringLiteral("SELECT wid") + QLatin1String(kPracticeLeftFromWhere),
                                      {columns.Stamp, columns.Result});
    if (sql.isEmpty())
        throw ESQLite3("Column name refused for the schedule");
    QStringList ids;
    const std::unique_ptr<TSqliteStatement> statement = FDb.PrepareBound(sql, {day});
    while (statement->Step() == SQLITE_ROW)
        ids << statement->ColumnString(0);
    return ids;
}

int TScheduleStore::ResetPracticeResults(const TPracticeColumns &columns, const QString &day)
{
    const QString sql = SpliceColumns(
        TColumnList::Practice,
        QStringLiteral("UPDATE nodes SET %1 = NULL, %2 = 0, %3 = 0 WHERE id IN (SELECT wid FROM wods WHERE "
                       "learned IS NULL AND date = ?)"),
        {columns.Stamp, columns.Result, columns.Points});
    const int before = FDb.TotalChanges();
    Execute(sql, {day});
    return FDb.TotalChanges() - before;
}
