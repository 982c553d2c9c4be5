#pragma once

#include <QString>

// One lesson of the catalogue: the in-memory form of a `lessons` row of the main
// database. Lessons made locally have negative ids, lessons from the server
// positive ones; the built-in sample lesson has id 0 and no row. A row named
// "-DELETED" is a lesson the user deleted, purged at the next close.
struct TLessonInfo
{
    qint32 id = 0;
    QString lesson_name;
    quint8 built_in = 0;
    qint32 num = 0;     // number of words
    qint32 visible = 0;
    qint32 ord = 0;     // position in the lesson list, ascending
    QString start_date;
    QString lastfixed_date; // day of the last word corrections
    quint8 is_done = 0;
    qint32 uid = 0;
    QString user;
    QString code;       // "SYN" rows stay out of the lesson list and the word total
    quint8 remote = 0;  // the lesson came from the server
    quint8 share = 0;
    qint32 point = 0;
    quint8 sound_request = 0;
    quint8 sound_result = 0;
};

// The lesson name that marks a deleted lesson.
inline constexpr char DeletedLessonName[] = "-DELETED";

// A lesson name that comes from outside (a workbook sheet, an archive, the server) as the
// catalogue stores it: a name that is exactly the deletion mark gets a non-breaking hyphen
// (U+2011) in place of its "-", so that a user's lesson is never taken for a deleted one.
inline QString LessonNameFromOutside(const QString &name)
{
    if (name != QLatin1String(DeletedLessonName))
        return name;
    return QChar(0x2011) + name.mid(1);
}
