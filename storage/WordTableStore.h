#pragma once

#include "storage/LessonStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// One row of the word table as the lesson stores it, in UTF-8.
struct TWordTableRow
{
    QByteArray Title;
    QByteArray Id;
    QByteArray Meaning;
    QByteArray LearnedOn;
    QByteArray LovedOn;
    QByteArray Phonetic;
    QByteArray Pos;
};

// Which words the table lists by their learned state.
enum class TLearnedFilter : quint8 { All, NotLearned, Learned };

// The word table's own keyed connection to the current lesson, apart from the
// main window's: the ids of a list narrowed by a search and a learned filter,
// the rows read one at a time through one prepared statement, and the words
// put into today's schedule. Errors raise ESQLite3 (the caller decides what the
// user sees); the connection and the statement are released on every reopen
// and when the object goes.
class TWordTableStore
{
public:
    TWordTableStore() = default;
    ~TWordTableStore();
    TWordTableStore(const TWordTableStore &) = delete;
    TWordTableStore &operator=(const TWordTableStore &) = delete;

    // Opens the lesson file, or keeps the open connection when it is to the same
    // file (same path, same device and inode): an archive can put a new file in
    // place under the old name. With reopen, the connection is made anew anyway.
    // Raises when the file does not open as a lesson.
    void Open(const QString &path, bool reopen);
    void Close();
    bool IsOpen() const;
    QString Path() const { return FPath; }

    // The ids among listIds whose title, meaning or phonetic holds search (the
    // text taken literally, letter case ignored for ASCII) or whose part of speech
    // is exactly search, narrowed by the learned state; in the order of their ids.
    QList<qint32> ListIds(const QList<qint32> &listIds, const QString &search, TLearnedFilter filter);

    // The row of the id; false (row left empty) when the word is gone.
    bool ReadRow(qint32 id, TWordTableRow &row);

    // Puts the words into the schedule of today (those not in it yet, in the order
    // given) and makes exactly them due in every mode: today's other words count as
    // shown in displayColumn (every mode for "A"). All or nothing, in one savepoint.
    // displayColumn must be a mode column or "A": otherwise nothing is written and
    // std::invalid_argument is raised.
    void ScheduleForToday(const QList<qint32> &ids, const QString &today, const QString &displayColumn);

    // The store itself, for the lesson's other readers on this connection.
    TLessonStore &Lesson() { return FLesson; }

private:
    QString FPath;
    QByteArray FIdentity;
    TLessonStore FLesson;
    std::unique_ptr<TSqliteStatement> FRowStatement;
};
