#include "storage/MainDatabase.h"

#include "base/ConvertError.h"

#include <limits>

// The catalogue's side of creating lessons (workbook import, archives).

TMainDatabase::TLocalLessonKey TMainDatabase::NextLocalLesson()
{
    TLocalLessonKey key;
    key.id = NextLocalLessonId();
    for (;;) {
        key.code = QStringLiteral("L") + QString::number(-qint64(key.id));
        const QString used = QueryValue(QStringLiteral("SELECT COUNT(*) FROM lessons WHERE id = ? OR code = ?"),
                                        {key.id, key.code});
        if (used == u"0")
            return key;
        if (key.id == std::numeric_limits<qint32>::min())
            throw EConvertError(QStringLiteral("No local lesson id is left below %1").arg(key.id));
        --key.id;
    }
}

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
