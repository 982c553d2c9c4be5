#pragma once

// The SQL of the daily schedule (learning/WordSchedule.h) over a lesson's word store:
// the days' lists in table `wods` (a word id, a day, the learned stamp and a flag per
// display mode, set once the word was shown in that mode on that day) and the learning
// progress of the words in table `nodes`. What to do when is the schedule's; this class
// only reads and writes.
//
// Every value reaches SQL as a bound parameter. Column names (the mode flags and the
// exercise columns) are spliced only through SpliceColumns (storage/SqlColumns.h); a name
// that is not on its allow-list is refused as an engine error would be (nothing runs).
//
// Errors: the queries that give one value give "no row" (empty, false, 0) on any error,
// which is logged, as TLessonStore::QueryValue does; the writes, and the queries that
// give a list, raise ESQLite3 (or the error of the file) unless said otherwise. Days are
// day texts ("yyyy-MM-dd"), stamps stamp texts, as the caller gives them.

#include "storage/SqlColumns.h"
#include "storage/SqliteErrors.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TLessonStore;

// How reading a day's new words ended: every row read, an engine error, or an error that
// shows the lesson file damaged (tables missing, pages damaged, or, keyed, a header that
// does not decrypt to a database).
enum class TScheduleReadEnd : quint8 { Complete, Failed, Damaged };

class TScheduleStore
{
public:
    // The store is the caller's, opened by it; it outlives this object.
    explicit TScheduleStore(TLessonStore &lessonDatabase);

    // --- A day's list ----------------------------------------------------------------------
    bool IsDayScheduled(const QString &day);        // the day has a row
    bool HasUnlearnedWord(const QString &day);      // a row of the day is not learned
    // An unlearned row of the day lacks the flag of one of the modes; false for no mode.
    bool HasUnlearnedWordUnshownIn(const QStringList &modeColumns, const QString &day);
    bool IsWordOnDay(qint32 id, const QString &day);
    qint32 CountDayRows(const QString &day);        // the rows of the day's list (0 on an error)
    // Adds a row (id, day) per id, in the order of ids, in one statement: all or none.
    void InsertDayRows(const QString &day, const QList<qint32> &ids);
    // InsertDayRows and, when markSoundShown, MarkSoundModeShown, in one transaction.
    void AddDayRows(const QString &day, const QList<qint32> &ids, bool markSoundShown);
    // Sets the flag S on the day's rows that do not have it yet.
    void MarkSoundModeShown(const QString &day);
    // Clears the flags of the modes on the day's unlearned rows (shown again).
    void ClearModeFlagsOfUnlearned(const QStringList &modeColumns, const QString &day);

    // --- New words (ids appended to ids; those read before an error stay) ------------------
    // Never a learned word; none of skipDay's list when skipDay is not empty. At most limit.
    // Loved words first (newest love first), then the others at random.
    TScheduleReadEnd ReadNewWordsAtRandom(int limit, const QString &skipDay, QList<qint32> &ids);
    // Only loved words, newest love first, ties in lesson order (ord, then id).
    TScheduleReadEnd ReadLovedNewWords(int limit, const QString &skipDay, QList<qint32> &ids);
    // Only words that are not loved, in lesson order (ord, then id).
    TScheduleReadEnd ReadUnlovedNewWords(int limit, const QString &skipDay, QList<qint32> &ids);

    // --- The next word (ids as decimal text; empty when none) ------------------------------
    // An unlearned word of the day not yet shown in the mode: the first in the order the
    // rows were added, or one at random.
    QString NextUnshownWordId(const QString &modeColumn, const QString &day, bool atRandom);
    QString RandomUnlearnedWordId(const QString &day);   // of the day's list
    QString RandomLovedUnlearnedWordId();                // of the whole lesson, any day
    // A word of the day's list (learned or not) whose id is not among excluded, at
    // random: the wrong choices of a test question.
    QString RandomDayWordIdExcept(const QString &day, const QList<qint32> &excluded);
    // The word's meaning ("" when there is no such word).
    QString WordMeaning(qint32 id);
    // Flags the word's row of the day as shown in the mode (nothing for an empty
    // modeColumn) and counts a view of the word, in one transaction kept whole or not at
    // all. An error is logged and swallowed; its fault is returned.
    TDatabaseFault RecordView(const QString &modeColumn, qint64 id, const QString &day);

    // --- Learned and loved -----------------------------------------------------------------
    void SetDayRowsLearned(qint32 id, const QString &stamp); // every day's row of the word
    void ClearDayRowsLearned(qint32 id);
    void SetWordLearned(qint32 id, const QString &stamp, int points); // learned_on, learned_point
    void ClearWordLearned(qint32 id);                                 // NULL, 0
    void SetWordLoved(qint32 id, const QString &stamp);
    void ClearWordLoved(qint32 id);

    // --- Exercise results (the columns of one exercise kind) -------------------------------
    // An unlearned word of the day whose result is 0 (not yet done).
    bool HasUnlearnedWordNotDone(const TPracticeColumns &columns, const QString &day);
    void SetPracticeResult(qint32 id, const TPracticeColumns &columns, int result, int points);
    // An unlearned word of the day never handed out or not yet done: at random, or with
    // firstShownInEV the first one of those shown in mode "EV".
    QString NextPracticeWordId(const TPracticeColumns &columns, const QString &day, bool firstShownInEV);
    void StampPracticeHandedOut(qint64 id, const TPracticeColumns &columns, const QString &stamp);
    // The number of those words (0 on an error).
    qint32 CountPracticeLeft(const TPracticeColumns &columns, const QString &day);
    // Their ids; errors pass to the caller.
    QStringList PracticeWordIdsLeft(const TPracticeColumns &columns, const QString &day);
    // The day's unlearned words become not yet done (stamp NULL, result and points 0);
    // the number of rows changed.
    int ResetPracticeResults(const TPracticeColumns &columns, const QString &day);

private:
    QString Query(const QString &sql, const QVariantList &values);
    void Execute(const QString &sql, const QVariantList &values);
    // "SELECT id FROM nodes WHERE <where> [skipDay] ORDER BY <orderBy> LIMIT ?": column 0 of
    // every row appended to ids; errors logged and classified.
    TScheduleReadEnd ReadNewWordIds(const QString &where, const QString &orderBy, const QString &skipDay,
                                    int limit, QList<qint32> &ids);

    TLessonStore &FDb;
};
