#pragma once

// A lesson file for tests: a fresh copy of the built lesson template, keyed like every
// lesson, open as a TLessonStore, with helpers that add words and schedule rows.

#include "storage/LessonStore.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

class TLessonFixture
{
public:
    // The copy goes to path (folders made as needed; an existing file is replaced), or
    // into a temporary folder of the fixture when path is empty.
    explicit TLessonFixture(const QString &path = QString());

    // The lesson template the build leaves in the program's "dat" folder.
    static QString TemplatePath();

    // True when the copy was made and the database is open.
    bool IsValid() const { return FDb.Connected(); }
    QString Path() const { return FPath; }
    TLessonStore &Db() { return FDb; }

    // Adds words and schedule rows in one call and returns the words' ids in order.
    // A word is a map of `nodes` columns to values; without "id" it takes the next row
    // id, and ord follows id. A schedule row is a map of `wods` columns (wid, date,
    // learned, EV, VE, E, V, S). Raises ESQLite3 on an unknown column or engine error.
    QList<qint32> Add(const QList<QVariantMap> &words, const QList<QVariantMap> &schedule = {});

    // Shorthands: one word by title and meaning; one schedule row.
    qint32 AddWord(const QString &title, const QString &meaning = QString(),
                   const QVariantMap &columns = {});
    void AddScheduleRow(qint32 wid, const QString &date, const QVariant &learned = QVariant());

private:
    QTemporaryDir FDir;
    QString FPath;
    TLessonStore FDb;
};
