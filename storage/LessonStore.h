#pragma once

#include <optional>

// A lesson's word store (tables `nodes`, `wods`, `sync`) or one of its sound stores
// (table `snds`): the same class serves both kinds of file. Every user opens the object
// with Connect just before use and closes it with Disconnect right after.

#include "storage/SqliteDatabase.h"
#include "storage/SqliteErrors.h"
#include "storage/SqliteStatement.h"
#include "storage/SyncRec.h"
#include "storage/WordRecord.h"

#include <QString>
#include <QVariantList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QIODevice;

// What one run of corrections did to a word store (counts of the steps kept).
struct TCorrectionOutcome
{
    int Applied = 0;   // rows changed
    int NoWord = 0;    // no word has the id
    int Failed = 0;    // the update itself failed (logged once, with the count)
    int Kept = 0;      // corrections of the steps committed
    int Steps = 0;     // steps committed
    qint64 LongestHoldMs = 0; // the longest time a step held the file's write lock
    bool Committed = false; // every step committed; false: stopped or failed part-way
};

// How the corrections are applied: in steps of at most MaxItems corrections and
// MaxHold of time, each its own transaction, so that the program's own writes get
// in between two steps and never wait long (see TSqliteDatabase::BusyWait). A
// statement of the program that waits for a file (BusyWaiters) ends the step under
// way after its current correction, and the next step begins only once no such
// statement waits any more.
struct TCorrectionSteps
{
    int MaxItems = 1000;
    std::chrono::milliseconds MaxHold{20};
    // A step that finds the file busy gives way (rolls back) and is tried again;
    // after this long without a step committed the run gives up.
    std::chrono::milliseconds GiveUpAfter{60'000};

    // Where the run stands, for a test that holds it there: inside a step (after its
    // first correction, the write lock held), after a step committed, after a busy
    // step was rolled back; with the count of corrections kept so far.
    enum class TPoint { InsideStep, Committed, RolledBack };
    std::function<void(TPoint point, int kept)> OnPoint;
};

class TLessonStore : public TSqliteDatabase
{
public:
    TLessonStore() = default;
    explicit TLessonStore(const QString &databaseName);

    // --- Connection -------------------------------------------------------------------
    // Opens the file keyed with the database password (see OpenKeyed). Every error is
    // logged and swallowed (a missing file included): a closed object then stays closed,
    // and callers test Connected().
    void Connect();
    // Closes the file; every error is logged and swallowed.
    void Disconnect();
    bool Connected() const { return GetConnected(); }

    // --- Damage ------------------------------------------------------------------------
    // Reads the file through (opening it when closed) and tells whether it holds a
    // readable store of its kind: Damaged for a file that is not a database of ours, whose
    // pages are damaged, or that lacks the kind's tables; the write-fault kinds never come
    // from a read; None otherwise. wholeFile checks every page (a word store is small);
    // otherwise the table's rows are counted (a sound store holds megabytes of blobs).
    enum class TStoreKind : quint8 { Words, Sounds };
    TDatabaseFault CheckReadable(TStoreKind kind, bool wholeFile, QString *detail = nullptr);
    // An error that the store swallowed (a query that read as "no row") showed the file
    // damaged since the flag was last cleared.
    bool DamageSeen() const { return FDamageSeen; }
    void ClearDamageSeen() { FDamageSeen = false; }

    // --- Queries -------------------------------------------------------------------------
    // Column 0 of the first row as text; empty when no row comes or on any error (logged).
    // The SQL text must be constant: outside values go through the bound form.
    QString QueryValue(const QString &sql);
    // The same with the values bound to the parameters 1, 2, ... (see BindValues).
    // PrepareStatement (which opens the closed file), ExecuteBound and BindValues come
    // from TSqliteDatabase; their errors pass to the caller.
    QString QueryValue(const QString &sql, const QVariantList &values);

    // --- Words ---------------------------------------------------------------------------
    qint32 GetMaxNodeId();                  // 0 for an empty lesson or on an engine error
    QString GetExample(qint64 id);          // empty when missing or on any error
    // Fills the record from the word's row; a missing word sets only id to -1.
    void ReadNode(qint64 id, TWordRecord &rec);
    // Adds the word (its ord is its id, created_date today) and returns its id: the
    // record's id when positive, else a new row id (never 0 or -1, which mean "no word").
    qint64 InsertNode(const TWordRecord &rec);
    // Rewrites the word's texts, level, flags and loop_ (updated_date today); example,
    // remote, ord and the progress columns stay.
    void UpdateNode(const TWordRecord &rec);
    // Sets the word's `remote` flag (1: its sound was fetched and stored); errors pass
    // to the caller.
    void SetRemote(qint32 id, qint32 remote);
    // False when any error occurs or no word has the id.
    bool UpdateNodeBasics(qint64 id, const QString &title, const QString &pos,
                          const QString &phonetic, const QString &meaning,
                          const QString &example);
    // Appends the change to the journal, only for the sample lesson or a lesson downloaded
    // from the server (currentLessonRemote: the remote flag of the current lesson's
    // catalogue row; when clear, the setting LessonRemote decides). Otherwise nothing.
    void AddSyncRow(const TSyncRec &rec, bool currentLessonRemote);
    // Sets one column of the word to the text value. Only a column of `nodes` that a
    // correction may set is accepted (CorrectableNodeColumn); any other name raises
    // ESQLite3 and changes nothing.
    void UpdateNodeField(const TSyncRec &rec);
    // Applies the corrections in order (as UpdateNodeField does each), in steps (see
    // TCorrectionSteps): each step is one transaction, kept whole or not at all. An
    // update that fails on its own is counted and the rest go on. A step that finds
    // the file busy (another connection writing or reading) is rolled back and tried
    // again, so the other connection never waits for more than one step. When stop is
    // raised meanwhile (looked at before every item), the step under way is rolled
    // back and the run ends, Committed false. A file that cannot be written (full,
    // read-only, an I/O error), or that stays busy for GiveUpAfter, raises, with the
    // step under way rolled back. The steps committed before stay: a correction sets
    // a field to a value, so applying the whole list again later gives the same words.
    // For a connection of its own on a worker thread, so that a long run never holds
    // the thread that shows the windows; its BusyWait is made short meanwhile.
    TCorrectionOutcome ApplyNodeCorrections(const QList<TSyncRec> &fixes, const std::atomic<bool> *stop = nullptr,
                                            const TCorrectionSteps &steps = {});
    // The `nodes` column named (any letter case) in its stored spelling, or empty
    // (the allow-list TColumnList::Nodes of storage/SqlColumns.h).
    static QString NodeColumnName(const QString &name);
    // The same, but empty for the word id too: the id links the word to its
    // schedule rows and its sounds, so nothing from outside changes it.
    static QString CorrectableNodeColumn(const QString &name);

    // Title look-ups; the text is normalised (blanks trimmed and collapsed) first.
    qint32 FindIdByTitle(const QString &title);        // 0 when none or on an engine error
    qint32 FindIdByTitleOrStem(const QString &text);   // the title, else its stem's title
    qint32 FindIdByTitlePos(const QString &title, const QString &pos);
    qint32 FindIdByTitlePosLevelUnit(const QString &title, const QString &pos, qint32 level,
                                     const QString &unit);

    // True while some word has no learned stamp; errors pass to the caller.
    bool HasUnlearnedWord();
    // Removes the word's row, its journal rows and its schedule rows, in that order;
    // errors pass to the caller.
    void DeleteWordRows(qint64 id);

    // --- Stemmer ---------------------------------------------------------------------------
    // True when a word has exactly this title (no trimming, case-sensitive).
    bool TitleExists(const QString &text);
    // The word's base form by the lesson's titles (see storage/WordStemmer.h).
    QString StemWord(const QString &word);

    // --- Sound store -----------------------------------------------------------------------
    // Adds the stream's bytes from its current position (its whole size; none without a
    // stream) as the word's sound; returns the new row id. A word that already has a sound
    // raises ESQLite3; a failure leaves no row behind.
    qint64 AddSoundFromStream(qint32 id, QIODevice *stream);
    qint64 AddSoundFromFile(qint32 id, const QString &fileName);
    qint64 AddSound(qint32 id, const QString &fileName) { return AddSoundFromFile(id, fileName); }
    void DeleteSound(qint64 id);
    qint64 GetSoundSize(qint32 id);         // -1 when the word has no sound
    // Writes the whole sound into the stream; a missing sound raises ESQLite3.
    void ExportSoundToStream(qint32 id, QIODevice &stream);
    // Creates (or empties) the file and writes the sound into it.
    void ExportSoundToFile(const QString &fileName, qint32 id);
    qint32 CountSounds();
    bool HasSound(qint32 id);
    // Replaces the stored sound by the file when their sizes differ; true when replaced.
    bool ReplaceSoundIfChanged(qint32 id, const QString &fileName);
    // The word's sound (stored or not) becomes the file's bytes, whatever their size:
    // the old one is deleted and the file added in one savepoint, so a file that cannot
    // be read keeps the old sound. Errors pass to the caller.
    void ReplaceSound(qint32 id, const QString &fileName);

    // --- Learning statistics (decimal texts; "0" on an engine error) ----------------------
    // "Today", "now" and the 7- and 28-day windows come from the clock seam (local time).
    QString CountWords();
    // The number of words, or nothing when the engine could not count them.
    std::optional<qint32> WordCountIfReadable();
    QString CountViewed();
    QString CountLearned();
    QString CountLoved();
    QString CountNotLearned();
    QString CountLearnedToday();
    QString CountLearned7Days();
    QString CountLearned28Days();
    QString CountScheduled7Days();
    QString CountScheduled28Days();
    QString CountNotLearned7Days();
    QString CountNotLearned28Days();
    QString CountScheduledToday();
    QString CountNotLearnedToday();
    QString GetTotalPoints();
    // Days since the first scheduled day, counting today ("1" without schedule rows);
    // engine errors pass to the caller.
    QString GetLearningDays();

private:
    // The update of one correctable column of a word; a field that is no such column
    // raises ESQLite3.
    static QString NodeFieldUpdateSql(const QString &field);
    // In a catch block: logs the error being handled and notes damage it shows.
    void SwallowError(const char *what);

    QString CountLearnedWithin(int days);
    QString CountScheduledWithin(int days, bool notLearnedOnly);
    qint32 FindIdBy(const QString &sql, const QVariantList &values);

    bool FDamageSeen = false;
};
