#include "storage/WordTableStore.h"

#include "storage/Savepoint.h"
#include "storage/SqlColumns.h"
#include "storage/SqliteErrors.h"

#include <QFile>
#include <QSet>

#include <stdexcept>
#include <sys/stat.h>

namespace {

// Lists up to this many ids are looked up by id.
constexpr qsizetype ShortListSize = 2000;

// The device and inode of the file; empty when it cannot be read.
QByteArray FileIdentity(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
}

// The ids as an SQL list "(1,2,3)". They are numbers formatted here, so the text
// holds nothing from outside.
QString IdList(const QList<qint32> &ids)
{
    QString text;
    text.reserve(ids.size() * 7 + 2);
    text += u'(';
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text += u',';
        text += QString::number(ids.at(i));
    }
    text += u')';
    return text;
}

// The search text as a LIKE pattern that matches it anywhere, its wildcards
// taken literally (with ESCAPE '\').
QString ContainsPattern(const QString &search)
{
    QString escaped;
    escaped.reserve(search.size() + 8);
    for (const QChar c : search) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

} // namespace

TWordTableStore::~TWordTableStore()
{
    Close();
}

void TWordTableStore::Open(const QString &path, bool reopen)
{
    const QByteArray identity = FileIdentity(path);
    if (!reopen && IsOpen() && path == FPath && identity == FIdentity && !identity.isEmpty())
        return;
    Close();
    if (identity.isEmpty())
        throw ESQLite3(QStringLiteral("Không mở được bài học: ") + path);
    FLesson.SetDatabaseName(path);
    FLesson.Connect();
    if (!FLesson.Connected())
        throw ESQLite3(QStringLiteral("Không mở được bài học: ") + path);
    try {
        FRowStatement = FLesson.Prepare(QStringLiteral(
            "SELECT title, id, meaning, phonetic, pos, learned_on, loved_on FROM nodes WHERE id=?;"));
    } catch (...) {
        Close();
        throw;
    }
    FPath = path;
    FIdentity = identity;
}

void TWordTableStore::Close()
{
    FRowStatement.reset();
    FLesson.Disconnect();
    FPath.clear();
    FIdentity.clear();
}

bool TWordTableStore::IsOpen() const
{
    return FLesson.Connected() && FRowStatement;
}

QList<qint32> TWordTableStore::ListIds(const QList<qint32> &listIds, const QString &search, TLearnedFilter filter)
{
    if (listIds.isEmpty())
        return {};
    // A short list is looked up by its ids; a long one (the whole lesson, say) is
    // cheaper as one pass over the table, kept to the list's ids here.
    const bool shortList = listIds.size() <= ShortListSize;
    QString sql = QStringLiteral("SELECT id FROM nodes WHERE ")
                  + (shortList ? QStringLiteral("id IN ") + IdList(listIds) : QStringLiteral("1=1"));
    QVariantList values;
    if (!search.isEmpty()) {
        sql += QStringLiteral(" AND (title LIKE ?1 ESCAPE '\\' OR meaning LIKE ?1 ESCAPE '\\' OR pos = ?2"
                              " OR phonetic LIKE ?1 ESCAPE '\\')");
        values << ContainsPattern(search) << search;
    }
    if (filter == TLearnedFilter::Learned)
        sql += QStringLiteral(" AND learned_on IS NOT NULL");
    else if (filter == TLearnedFilter::NotLearned)
        sql += QStringLiteral(" AND learned_on IS NULL");
    sql += QStringLiteral(" ORDER BY id;");
    const QSet<qint32> listed = shortList ? QSet<qint32>() : QSet<qint32>(listIds.begin(), listIds.end());
    const auto statement = FLesson.PrepareBound(sql, values);
    QList<qint32> ids;
    ids.reserve(listIds.size());
    while (statement->Step() == 100) {
        const qint32 id = statement->ColumnInt(0);
        if (shortList || listed.contains(id))
            ids.append(id);
    }
    return ids;
}

bool TWordTableStore::ReadRow(qint32 id, TWordTableRow &row)
{
    row = TWordTableRow();
    if (!FRowStatement)
        throw ESQLite3(QStringLiteral("Bảng từ chưa mở bài học"));
    struct TResetter
    {
        TSqliteStatement &Statement;
        ~TResetter() { Statement.Reset(); }
    } resetter{*FRowStatement};
    FRowStatement->BindInt(1, id);
    if (FRowStatement->Step() != 100)
        return false;
    row.Title = FRowStatement->ColumnUtf8(0);
    row.Id = FRowStatement->ColumnUtf8(1);
    row.Meaning = FRowStatement->ColumnUtf8(2);
    row.Phonetic = FRowStatement->ColumnUtf8(3);
    row.Pos = FRowStatement->ColumnUtf8(4);
    row.LearnedOn = FRowStatement->ColumnUtf8(5);
    row.LovedOn = FRowStatement->ColumnUtf8(6);
    return true;
}

void TWordTableStore::ScheduleForToday(const QList<qint32> &ids, const QString &today, const QString &displayColumn)
{
    const bool allModes = displayColumn == u"A";
    const QString shownSql =
        allModes ? QStringLiteral("UPDATE wods SET EV = 1, VE = 1, E = 1, V = 1, S = 1 WHERE date=?1 AND wid NOT IN %L")
                 : SpliceColumns(TColumnList::ModeFlags,
                                 QStringLiteral("UPDATE wods SET %1=1 WHERE date=?1 AND wid NOT IN %L"),
                                 {displayColumn});
    if (shownSql.isEmpty())
        throw std::invalid_argument("the display setting names no mode column");
    const QString idList = IdList(ids);

    TSavepoint savepoint(FLesson, "word_table_learn");
    QSet<qint32> scheduled;
    {
        const auto today_rows = FLesson.PrepareBound(QStringLiteral("SELECT wid FROM wods WHERE date=?1;"), {today});
        while (today_rows->Step() == 100)
            scheduled.insert(today_rows->ColumnInt(0));
    }
    {
        const auto insert = FLesson.Prepare(QStringLiteral("INSERT INTO wods(wid, date) VALUES (?1, ?2);"));
        insert->BindString(2, today);
        for (const qint32 id : ids) {
            if (scheduled.contains(id))
                continue;
            insert->BindInt(1, id);
            insert->Step();
            insert->Reset();
            scheduled.insert(id);
        }
    }
    FLesson.ExecuteBound(QString(shownSql).replace(QStringLiteral("%L"), idList), {today});
    FLesson.ExecuteBound(
        QStringLiteral("UPDATE wods SET EV = NULL, VE = NULL, E = NULL, V = NULL, S = NULL WHERE date=?1 AND wid IN ")
            + idList,
        {today});
    savepoint.Release();
}
