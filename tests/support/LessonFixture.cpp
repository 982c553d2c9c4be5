#include "support/LessonFixture.h"

#include "storage/SqliteErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Columns and values of one row as an INSERT with bound values; every name must pass
// the table's allow-list.
void InsertRow(TLessonStore &db, const QString &table, const QVariantMap &row,
               QString (*columnName)(const QString &))
{
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const QString column = columnName(it.key());
        if (column.isEmpty())
            throw ESQLite3(QStringLiteral("Unknown column of %1: %2").arg(table, it.key()));
        columns << column;
        marks << QStringLiteral("?");
        values << it.value();
    }
    db.ExecuteBound(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, columns.join(u','), marks.join(u',')),
                    values);
}

QString ScheduleColumnName(const QString &name)
{
    for (const char *column : {"wid", "date", "learned", "EV", "VE", "E", "V", "S"})
        if (name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(column);
    return QString();
}

} // namespace

TLessonFixture::TLessonFixture(const QString &path)
    : FPath(path.isEmpty() ? FDir.filePath(QStringLiteral("lesson.dat")) : path)
{
    QDir().mkpath(QFileInfo(FPath).absolutePath());
    QFile::remove(FPath);
    if (!QFile::copy(TemplatePath(), FPath))
        return;
    QFile(FPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    FDb.SetDatabaseName(FPath);
    FDb.Connect();
}

QString TLessonFixture::TemplatePath()
{
    return QStringLiteral(VORLA_BUILD_DIR "/app/dat/vip.dat");
}

QList<qint32> TLessonFixture::Add(const QList<QVariantMap> &words,
                                  const QList<QVariantMap> &schedule)
{
    QList<qint32> ids;
    FDb.Execute(QStringLiteral("BEGIN"));
    try {
        for (const QVariantMap &word : words) {
            InsertRow(FDb, QStringLiteral("nodes"), word, &TLessonStore::NodeColumnName);
            const qint32 id = qint32(FDb.LastInsertRowID());
            if (!word.contains(QStringLiteral("ord")))
                FDb.ExecuteBound(QStringLiteral("UPDATE nodes SET ord = id WHERE id = ?"), {id});
            ids << id;
        }
        for (const QVariantMap &row : schedule)
            InsertRow(FDb, QStringLiteral("wods"), row, &ScheduleColumnName);
        FDb.Execute(QStringLiteral("COMMIT"));
    } catch (...) {
        FDb.Execute(QStringLiteral("ROLLBACK"));
        throw;
    }
    return ids;
}

qint32 TLessonFixture::AddWord(const QString &title, const QString &meaning,
                               const QVariantMap &columns)
{
    QVariantMap word = columns;
    word.insert(QStringLiteral("title"), title);
    word.insert(QStringLiteral("meaning"), meaning);
    return Add({word}).value(0);
}

void TLessonFixture::AddScheduleRow(qint32 wid, const QString &date, const QVariant &learned)
{
    Add({}, {{{QStringLiteral("wid"), wid}, {QStringLiteral("date"), date},
              {QStringLiteral("learned"), learned}}});
}
