#pragma once

// The main database "vorla.dat" in the data folder: the catalogue of the user's
// lessons (table `lessons`) and the help topics already confirmed (table `helps`).
// The main window opens it once at start and keeps it open until the program
// closes, when the lesson marked deleted is purged.

#include "storage/LessonInfo.h"
#include "storage/SqliteDatabase.h"
#include "storage/SqliteStatement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>


// One line of the lesson list: the lesson id as the item's caption, then the
// sub-items: running number (from 1), name, word count, start date, points, and
// "O" for a finished lesson (else empty).
struct TLessonListItem
{
    QString caption;
    QStringList subItems;
};

// A new local lesson's id and code, chosen together.
struct TLocalLesson
{
    qint32 id = 0;
    QString code; // "L" + the id's digits
};

class TMainDatabase : public TSqliteDatabase
{
public:
    TMainDatabase() = default;
    explicit TMainDatabase(const QString &databaseName);

    // --- Connection -------------------------------------------------------------------
    // Opens the file keyed with the database password (see OpenKeyed). Every error is
    // logged and swallowed (a missing file included): a closed object then stays closed,
    // and callers test Connected(); an open one whose key cannot be applied again stays
    // open with its old key.
    // A damaged file opens; its first query raises ESQLite3 ("file is not a database").
    void Connect();
    bool Connected() const { return GetConnected(); }
    // Reads the whole file: Damaged when it is not a catalogue of ours (garbled, cut,
    // emptied, pages damaged), None otherwise (see CheckTablesReadable).
    TDatabaseFault CheckCatalogue(QString *detail = nullptr)
    {
        return CheckTablesReadable({QStringLiteral("lessons"), QStringLiteral("helps")}, true, detail);
    }

    // --- Queries ----------------------------------------------------------------------
    // Steps through every row and returns column 0 of the last row as text; empty when
    // no row comes. Errors pass to the caller. The SQL text must be constant: outside
    // values go through the bound form.
    QString QueryValue(const QString &sql);
    // The same with the values bound to the parameters 1, 2, ... (see BindValues).
    // PrepareStatement, ExecuteBound and BindValues come from TSqliteDatabase.
    QString QueryValue(const QString &sql, const QVariantList &values);

    // --- Lessons ----------------------------------------------------------------------
    // "trial" sets only lesson.id to 0. Otherwise the row of that id fills the record
    // (id := the id text as a number); without a row the record stays as it was.
    void LoadLessonInfo(const QString &id, TLessonInfo &lesson);
    // Keyed by code: a row of that code keeps its name and the result is true; a row of
    // that code named "-DELETED" is revived under the record's name; otherwise the record
    // is inserted (point not written; uid from GetUid(currentLessonUid)). A failed insert
    // shows the error box "Không thể tạo Cơ Sở Dữ Liệu cho bài học!" and gives false.
    bool SaveLessonInfo(const TLessonInfo &lesson, qint32 currentLessonUid);
    // The name of the lesson of that id; empty without a row.
    QString GetLessonName(const QString &id);
    // The id for a new local lesson: the smallest local id minus 1, -1 for the first.
    qint32 NextLocalLessonId();
    // The id and code of a new local lesson: from NextLocalLessonId downwards, the first id
    // that no row uses, whose code "L" + digits no row uses (a deleted row's neither: saving
    // would revive it) and for which no lesson file or sound store lies on disk (a file
    // left behind would be taken over or overwritten).
    TLocalLesson NextLocalLesson();
    // Whether the id is another lesson's already: a row of the catalogue has it,
    // or a lesson file or sound store of that id lies on disk.
    bool IsLessonIdTaken(qint32 id);
    // "0" for the sample lesson; else the uid of the lesson with the highest id whose uid
    // is not 0, or "0".
    QString GetLastUid();
    // The sum of the word counts of the lessons whose code is not "SYN"; "100" for the
    // sample lesson when that is empty.
    QString SumLessonWords();
    void SetLessonWordCount(const QString &id, qint32 count);
    void SetLessonLastFixedDate(const QString &id, const QString &date);
    // The same for the lessons of that code (the word corrections' stamp).
    void SetLessonLastFixedDateByCode(const QString &code, const QString &date);

    // The selected lesson first in the list (ord := the smallest ord - 1) with its word count.
    void MoveLessonToTop(qint32 id, qint32 wordCount);
    // is_done and point of the lesson's row (points: decimal text, 0 when it is none).
    void SetLessonProgress(qint32 id, bool done, const QString &points);
    // The lesson's row renamed "-DELETED" (purged at close unless removed earlier).
    void MarkLessonDeleted(const QString &id);
    void DeleteLessonRow(const QString &id);
    // Every row's id and name, in the table's order.
    QList<QPair<qint32, QString>> ReadLessonNames();
    // Whether a row has the id.
    bool HasLessonRow(qint32 id);
    // Puts the rows back as they are (every column, point included), in one savepoint:
    // all or none. Errors pass to the caller.
    void RestoreLessonRows(const QList<TLessonInfo> &lessons);

    // --- Lesson list ------------------------------------------------------------------
    // The lessons whose code is not "SYN", by `ord` ascending, without the deleted one.
    QList<TLessonListItem> ReadLessonList();
    // ord := position + 1 for each lesson id, in list order; all rows or none (a
    // failure part-way leaves the order as it was, and passes to the caller).
    void SaveLessonOrder(const QStringList &ids);
    // The lesson's points (decimal text, 0 when it is none).
    void SetLessonPoints(qint32 id, const QString &points);

    // The lesson named "-DELETED" (the last such row; one per call): its lesson file is
    // deleted and then its row; a row whose file is already gone is removed too, a row
    // whose file cannot be deleted stays for the next call. Both its sound stores are
    // deleted either way.
    void PurgeDeletedLessons();

    // --- Lesson creation --------------------------------------------------------------
    // The id of the lesson of that name (the last such row), empty when none.
    QString FindLessonIdByName(const QString &name);
    // The share flag of the lesson as text, empty without a row.
    QString GetLessonShare(const QString &id);
    void SetLessonShare(const QString &id, bool share);

    // --- Help topics ------------------------------------------------------------------
    bool IsHelpViewed(quint8 helpId);
    void SetHelpViewed(quint8 helpId);
};
