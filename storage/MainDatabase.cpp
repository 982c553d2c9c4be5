#include "storage/MainDatabase.h"

#include "base/ConvertError.h"
#include "base/IntegerText.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "storage/Folders.h"
#include "storage/Savepoint.h"
#include "storage/Settings.h"
#include "storage/SqliteErrors.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

#include <sqlite3.h>

namespace {

// A lesson file or a sound store of the lesson id lies on disk.
bool LessonFilesExist(const QString &id)
{
    return QFileInfo::exists(GetLessonDbPathFor(id)) || QFileInfo::exists(GetLessonSoundDbPath(id, QStringLiteral("us")))
           || QFileInfo::exists(GetLessonSoundDbPath(id, QStringLiteral("uk")));
}

// The `lessons` columns a TLessonInfo is read from, in this order.
constexpr char SelectLessonSql[] =
    "SELECT lesson_name, built_in, num, visible, ord, start_date, lastfixed_date, is_done, "
    "point, code, remote, share, sound_request, sound_result, user, uid FROM lessons WHERE id = ?";

// Ids compare as the column's integers: a bound text takes the column's numeric
// affinity, so "5" and "-3" find their rows and a text that is no number finds none.
constexpr char WhereIdSql[] = " WHERE id = ?";

quint8 ColumnByte(const TSqliteStatement &statement, int column)
{
    return static_cast<quint8>(statement.ColumnInt(column));
}

} // namespace

TMainDatabase::TMainDatabase(const QString &databaseName)
{
    SetDatabaseName(databaseName);
}

void TMainDatabase::Connect()
{
    // The caller tests Connected(); a connection that was already open keeps its key and
    // its statements when the key cannot be applied again.
    OpenKeyed(GetDatabasePassword());
}

QString TMainDatabase::QueryValue(const QString &sql)
{
    return QueryValue(sql, {});
}

QString TMainDatabase::QueryValue(const QString &sql, const QVariantList &values)
{
    const std::unique_ptr<TSqliteStatement> statement = PrepareBound(sql, values);
    QString result;
    while (statement->Step() == SQLITE_ROW)
        result = statement->ColumnString(0);
    return result;
}

void TMainDatabase::LoadLessonInfo(const QString &id, TLessonInfo &lesson)
{
    if (id == u"trial") {
        lesson.id = 0;
        return;
    }
    const std::unique_ptr<TSqliteStatement> statement = Prepare(QString::fromLatin1(SelectLessonSql));
    statement->BindString(1, id);
    if (statement->Step() != SQLITE_ROW)
        return;
    const TSqliteStatement &row = *statement;
    lesson.lesson_name = row.ColumnString(0);
    lesson.built_in = ColumnByte(row, 1);
    lesson.num = row.ColumnInt(2);
    lesson.visible = row.ColumnInt(3);
    lesson.ord = row.ColumnInt(4);
    lesson.start_date = row.ColumnString(5);
    lesson.lastfixed_date = row.ColumnString(6);
    lesson.is_done = ColumnByte(row, 7);
    lesson.point = row.ColumnInt(8);
    lesson.code = row.ColumnString(9);
    lesson.remote = ColumnByte(row, 10);
    lesson.share = ColumnByte(row, 11);
    lesson.sound_request = ColumnByte(row, 12);
    lesson.sound_result = ColumnByte(row, 13);
    lesson.user = row.ColumnString(14);
    lesson.uid = row.ColumnInt(15);
    lesson.id = TextToInt(id);
}

bool TMainDatabase::SaveLessonInfo(const TLessonInfo &lesson, qint32 currentLessonUid)
{
    bool exists = false;
    QString storedName;
    {
        const std::unique_ptr<TSqliteStatement> statement =
            Prepare(QStringLiteral("SELECT lesson_name FROM lessons WHERE code = ? LIMIT 1"));
        statement->BindString(1, lesson.code);
        if (statement->Step() == SQLITE_ROW) {
            exists = true;
            storedName = statement->ColumnString(0);
        }
    }
    if (exists && storedName != QLatin1String(DeletedLessonName))
        return true;
    if (exists) {
        try {
            ExecuteBound(QStringLiteral("UPDATE lessons SET lesson_name = ? WHERE code = ?"),
                         {lesson.lesson_name, lesson.code});
            return true;
        } catch (const ESQLite3 &) {
            // The row could not be revived: the lesson gets a row of its own below.
            LogCaughtException("deleted lesson row not revived");
        }
    }
    try {
        ExecuteBound(QStringLiteral(
                         "INSERT INTO lessons (id, lesson_name, built_in, num, visible, ord, start_date, "
                         "lastfixed_date, is_done, user, code, remote, share, sound_request, sound_result, "
                         "uid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {lesson.id, lesson.lesson_name, lesson.built_in, lesson.num, lesson.visible, lesson.ord,
                      lesson.start_date, lesson.lastfixed_date, lesson.is_done, lesson.user, lesson.code,
                      lesson.remote, lesson.share, lesson.sound_request, lesson.sound_result,
                      GetUid(currentLessonUid)});
    } catch (const ESQLite3 &) {
        ShowErrorBox(QStringLiteral("Không thể tạo Cơ Sở Dữ Liệu cho bài học!"));
        return false;
    }
    return true;
}

QString TMainDatabase::GetLessonName(const QString &id)
{
    return QueryValue(QStringLiteral("SELECT lesson_name FROM lessons") + QLatin1String(WhereIdSql)
                          + QStringLiteral(" LIMIT 1"),
                      {id});
}

qint32 TMainDatabase::NextLocalLessonId()
{
    const QString lowest = QueryValue(QStringLiteral(
        "SELECT MIN(id) FROM lessons WHERE (built_in = 0) AND (remote = 0) AND (id < 0) LIMIT 1"));
    if (lowest.isEmpty())
        return -1;
    const qint32 id = TextToInt(lowest);
    if (id == std::numeric_limits<qint32>::min())
        throw EConvertError(QStringLiteral("No local lesson id is left below %1").arg(id));
    return id - 1;
}

TLocalLesson TMainDatabase::NextLocalLesson()
{
    TLocalLesson lesson;
    for (qint32 id = NextLocalLessonId();; --id) {
        if (id == std::numeric_limits<qint32>::min())
            throw EConvertError(QStringLiteral("No local lesson id is left"));
        const QString idText = QString::number(id);
        const QString code = QStringLiteral("L") + QString::number(-qint64(id));
        const bool rowTaken =
            !QueryValue(QStringLiteral("SELECT 1 FROM lessons WHERE id = ? OR code = ? LIMIT 1"), {id, code})
                 .isEmpty();
        if (!rowTaken && !LessonFilesExist(idText)) {
            lesson.id = id;
            lesson.code = code;
            return lesson;
        }
    }
}

bool TMainDatabase::IsLessonIdTaken(qint32 id)
{
    const bool rowTaken = !QueryValue(QStringLiteral("SELECT 1 FROM lessons WHERE id = ? LIMIT 1"), {id}).isEmpty();
    return rowTaken || LessonFilesExist(QString::number(id));
}

QString TMainDatabase::GetLastUid()
{
    if (IsSampleLesson())
        return QStringLiteral("0");
    const QString uid =
        QueryValue(QStringLiteral("SELECT uid FROM lessons WHERE (uid <> 0) ORDER BY id DESC LIMIT 1"));
    return uid.isEmpty() ? QStringLiteral("0") : uid;
}

QString TMainDatabase::SumLessonWords()
{
    const QString sum = QueryValue(QStringLiteral("SELECT SUM(num) FROM lessons WHERE code <> 'SYN'"));
    if (sum.isEmpty() && IsSampleLesson())
        return QStringLiteral("100");
    return sum;
}

void TMainDatabase::SetLessonWordCount(const QString &id, qint32 count)
{
    ExecuteBound(QStringLiteral("UPDATE lessons SET num = ?") + QLatin1String(WhereIdSql), {count, id});
}

void TMainDatabase::SetLessonLastFixedDate(const QString &id, const QString &date)
{
    ExecuteBound(QStringLiteral("UPDATE lessons SET lastfixed_date = ?") + QLatin1String(WhereIdSql),
                 {date, id});
}

void TMainDatabase::SetLessonLastFixedDateByCode(const QString &code, const QString &date)
{
    ExecuteBound(QStringLiteral("UPDATE lessons SET lastfixed_date = ? WHERE code = ?"), {date, code});
}

void TMainDatabase::MoveLessonToTop(qint32 id, qint32 wordCount)
{
    ExecuteBound(QStringLiteral("UPDATE lessons SET ord = (SELECT MIN(ord) - 1 FROM lessons), num = ?")
                     + QLatin1String(WhereIdSql),
                 {wordCount, id});
}

void TMainDatabase::SetLessonProgress(qint32 id, bool done, const QString &points)
{
    ExecuteBound(QStringLiteral("UPDATE lessons SET is_done = ?, point = ?") + QLatin1String(WhereIdSql),
                 {done ? 1 : 0, points.trimmed().toLongLong(), id});
}

void TMainDatabase::MarkLessonDeleted(const QString &id)
{
    ExecuteBound(QStringLiteral("UPDATE lessons SET lesson_name = ?") + QLatin1String(WhereIdSql),
                 {QString::fromLatin1(DeletedLessonName), id});
}

void TMainDatabase::DeleteLessonRow(const QString &id)
{
    ExecuteBound(QStringLiteral("DELETE FROM lessons") + QLatin1String(WhereIdSql), {id});
}

QList<QPair<qint32, QString>> TMainDatabase::ReadLessonNames()
{
    QList<QPair<qint32, QString>> lessons;
    const std::unique_ptr<TSqliteStatement> statement =
        Prepare(QStringLiteral("SELECT id, lesson_name FROM lessons"));
    while (statement->Step() == SQLITE_ROW)
        lessons.append({statement->ColumnInt(0), statement->ColumnString(1)});
    return lessons;
}

bool TMainDatabase::HasLessonRow(qint32 id)
{
    return !QueryValue(QStringLiteral("SELECT 1 FROM lessons WHERE id = ? LIMIT 1"), {id}).isEmpty();
}

void TMainDatabase::RestoreLessonRows(const QList<TLessonInfo> &lessons)
{
    TSavepoint savepoint(*this, "restore_lessons");
    for (const TLessonInfo &lesson : lessons)
        ExecuteBound(QStringLiteral("INSERT INTO lessons (id, lesson_name, built_in, num, visible, ord, start_date, "
                                    "lastfixed_date, is_done, point, user, code, remote, share, sound_request, "
                                    "sound_result, uid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {lesson.id, lesson.lesson_name, lesson.built_in, lesson.num, lesson.visible, lesson.ord,
                      lesson.start_date, lesson.lastfixed_date, lesson.is_done, lesson.point, lesson.user,
                      lesson.code, lesson.remote, lesson.share, lesson.sound_request, lesson.sound_result,
                      lesson.uid});
    savepoint.Release();
}

QList<TLessonListItem> TMainDatabase::ReadLessonList()
{
    QList<TLessonListItem> items;
    const std::unique_ptr<TSqliteStatement> statement = Prepare(QStringLiteral(
        "SELECT id, ord, code, lesson_name, num, start_date, built_in, point, is_done FROM lessons "
        "WHERE code <> 'SYN' ORDER BY ord ASC"));
    while (statement->Step() == SQLITE_ROW) {
        const QString name = statement->ColumnString(3);
        if (name == QLatin1String(DeletedLessonName))
            continue;
        TLessonListItem item;
        item.caption = statement->ColumnString(0);
        item.subItems << QString::number(items.size() + 1) << name << statement->ColumnString(4)
                      << statement->ColumnString(5) << statement->ColumnString(7)
                      << (statement->ColumnString(8) == u"1" ? QStringLiteral("O") : QString());
        items.append(item);
    }
    return items;
}

void TMainDatabase::SaveLessonOrder(const QStringList &ids)
{
    // All or nothing, and one commit for the whole list.
    TSavepoint savepoint(*this, "lesson_order");
    const std::unique_ptr<TSqliteStatement> statement =
        Prepare(QStringLiteral("UPDATE lessons SET ord = ?") + QLatin1String(WhereIdSql));
    for (qsizetype i = 0; i < ids.size(); ++i) {
        statement->Reset();
        BindValues(*statement, {qint64(i + 1), ids.at(i)});
        statement->Step();
    }
    savepoint.Release();
}

void TMainDatabase::SetLessonPoints(qint32 id, const QString &points)
{
    ExecuteBound(QStringLiteral("UPDATE lessons SET point = ?") + QLatin1String(WhereIdSql),
                 {points.trimmed().toLongLong(), id});
}

void TMainDatabase::PurgeDeletedLessons()
{
    const QString id = QueryValue(QStringLiteral("SELECT id FROM lessons WHERE lesson_name = ?"),
                                  {QString::fromLatin1(DeletedLessonName)});
    if (id.isEmpty())
        return;
    // The row goes once its lesson file is gone: deleted now, or already missing (a row
    // kept for a missing file could never be purged). A file that cannot be deleted keeps
    // the row, so that the next close tries again.
    const QString lessonFile = GetLessonDbPathFor(id);
    const bool fileGone = lessonFile.isEmpty() || !QFileInfo::exists(lessonFile) || QFile::remove(lessonFile);
    if (fileGone)
        ExecuteBound(QStringLiteral("DELETE FROM lessons") + QLatin1String(WhereIdSql), {id});
    else
        qCWarning(lcVorla).noquote() << "lesson file of a deleted lesson not removed:" << lessonFile;
    for (const char *accent : {"us", "uk"}) {
        const QString soundStore = GetLessonSoundDbPath(id, QString::fromLatin1(accent));
        if (!soundStore.isEmpty() && QFileInfo::exists(soundStore) && !QFile::remove(soundStore))
            qCWarning(lcVorla).noquote() << "sound store of a deleted lesson not removed:" << soundStore;
    }
}

bool TMainDatabase::IsHelpViewed(quint8 helpId)
{
    return QueryValue(QStringLiteral("SELECT viewed FROM helps WHERE id = ?"), {helpId}) == u"1";
}

void TMainDatabase::SetHelpViewed(quint8 helpId)
{
    ExecuteBound(QStringLiteral("UPDATE helps SET viewed = 1 WHERE id = ?"), {helpId});
}
