#include "storage/MainDatabase.h"

#include "base/ConvertError.h"

// The catalogue's side of creating lessons (workbook import, archives).

QString TMainDatabase::FindLessonIdByName(const QString &name)
{
    return QueryValue(QStringLiteral("SELECT id FROM lessons WHERE lesson_name = ?"), {name});
}

QString TMainDatabase::GetLessonShare(const QString &id)
{
    return QueryValue(QStringLiteral("SELECT share FROM lessons WHERE id = ?"), {id});
}

void TMainDatabase::SetLessonShare(const QString &id, bool share)
{
    ExecuteBound(QStringLiteral("UPDATE lessons SET share = ? WHERE id = ?"), {share ? 1 : 0, id});
}
