#pragma once

#include "base/Notices.h"
#include "learning/DisplayModes.h"
#include "learning/LearningSession.h"
#include "learning/PracticeTypes.h"
#include "storage/ScheduleStore.h"
#include "storage/WordRecord.h"

#include <QString>
#include <QStringList>

#include <functional>

class TLessonStore;

// What a schedule build does (`ScheduleBuildKind`).
enum TScheduleBuildKind : quint8 {
    sbStartOfDay = 1, // today's list, built once per day
    sbLearnAgain = 2, // today's unlearned words lose their mode flags
    sbLearnMore = 3,  // the next WordPerDay new words join today's list
};

// The texts the schedule shows. "\n\r" is a line feed followed by a carriage return.
namespace ScheduleTexts {
inline constexpr char MakerWebSite[] = "www.vorla.vn";
QString EndOfLesson();      // info notice: every word learned or already in today's list
QString AllRememberedNotice(); // info notice: nothing of today is left unlearned
QString AllRememberedBox();    // information box: the same, after an exercise reset
// Error box of the damaged-data recovery: the lesson by name, and where its file is kept.
QString DamagedLesson(const QString &asideName, const QString &lessonName = QString());
} // namespace ScheduleTexts

// The rules of learning progress over the current lesson's word store: which
// words enter today's list, which word the card shows next and in which display
// mode, learned and loved marks, exercise results, the day-state flags and the
// learn and review histories.
//
// "Today" and "now" come from the clock seam (TodayStr, NowStr), read once per
// operation; the review's random mode comes from the random seam; the random
// orders inside SQL (RandomVorla, RandomTerms, practice words) are the engine's
// RANDOM(). The SQL itself is the schedule store's (storage/ScheduleStore.h):
// every outside value reaches it as a bound parameter, and mode and practice
// column names pass the allow-lists of storage/SqlColumns.h.
//
// The schedule keeps the day it prepared last (TLearningSession::ScheduleDate):
// when the day has changed since (the program ran past midnight), the next
// operation that reads today's list first prepares the new day as a start of
// the day would.
//
// Damage and failed writes: a lesson file found damaged by any operation (an
// engine error that says so, thrown or swallowed) is set aside under a name of
// its own, the sample lesson takes its place and one box names the lesson; a
// write of progress that fails for any other error of the database layer (a full
// disk, a read-only folder, an I/O error, a busy file, a transaction the engine
// rolled back) is logged, the user is told through TSaveFailureNotice, and the
// operation ends as if nothing had been written. Errors that are not of the
// database layer pass as before.
//
// Only the GUI thread uses it. Two operations wait 10 s while events are
// handled (end of the lesson, all remembered): handlers may re-enter meanwhile.
class TWordSchedule
{
public:
    // The store and the sound store are the main window's current objects: the
    // store is opened by the caller before use; only the sound store's file name
    // is read. A new lesson brings new objects and a new schedule.
    TWordSchedule(TLearningSession &session, TLessonStore &lessonDatabase,
                  TLessonStore &soundDatabase, TNotices &notices,
                  TDisplayModeObserver &modeObserver);

    // --- Today's list -------------------------------------------------------------------
    // Clears the day-state flags and builds, re-opens or extends today's list. False
    // when the lesson could not be read (the damaged-data recovery included); an
    // exhausted lesson is not a failure.
    bool BuildTodaySchedule(int kind);
    // Flags today's rows as shown in sound-only mode when there is no sound store
    // (or NotSoundOnly is on), so that mode is never chosen for them.
    void SetSoundModeShown(const QString &today);
    // Adds the word to today's list unless it is there already; errors are
    // logged and swallowed. Always true.
    bool AddWordToToday(qint32 id);

    // --- The next word --------------------------------------------------------------------
    // The next word of today's list into word (id -1 when there is none). In the
    // learning step it records the view (the mode's flag of today and the word's view
    // count) and picks the mode (Display, or for "A" the cycle of enabled modes); in the
    // reviewing step it writes nothing but the history. Writes the settings Word and
    // CurrentWid from the session's CurrentWord as it is at the call (the word before).
    void NextWord(TWordRecord &word);
    // The id (decimal text) of the next word for the mode; "" when none or on an error.
    QString QueryNextWordId(const QString &mode, const QString &today);
    // The mode after mode in the automatic cycle of enabled modes; "" when giveUp is
    // set and the learning step of today is complete.
    QString NextMode(const QString &mode, bool giveUp);
    // No unlearned word of today still lacks the flag of Display (for "A": of one of
    // the enabled automatic modes).
    bool IsLearnStepComplete();
    // The mode of the next card in the reviewing step: Display, or for "A" one of EV,
    // VE, E, V at random (never S), written through SetDisplayMode.
    QString ChooseReviewMode();
    // Writes the setting Mode and shows it.
    void SetDisplayMode(const QString &mode);

    // --- Day-state flags ------------------------------------------------------------------
    // LearnDone, cleared when words of today are still to be learned.
    bool GetLearnDone();
    // The flag, or no unlearned word of today whose result in that exercise is 0.
    bool GetPractiseDone();
    bool GetHearingDone();
    bool GetSeeingDone();
    bool GetTestingDone();
    // No word of today's list is left unlearned.
    bool IsTodayAllLearned();

    // --- Learned and loved ----------------------------------------------------------------
    // Each mark is one write with its journal rows, kept whole or not at all; true when
    // it was saved (false after a failed write, told as said above).
    // Sets LastScore to 3 and stamps the word learned on all its rows. A mark that could
    // not be saved is kept in the setting QueryLearned.
    bool SetLearned(qint32 id);
    // Takes the mark back; the journal gets the session's LastScore (callers set -3).
    bool ClearLearned(qint32 id);
    // Stamps the word loved; it joins today's list at once.
    bool SetLoved(qint32 id);
    bool ClearLoved(qint32 id);
    // Adds a new word (an id of its own when positive) marked loved now, with its
    // journal row, and puts it into today's list: one savepoint, all or nothing; errors
    // pass to the caller. The loved count is stored once everything is kept. Its id.
    qint64 AddLovedWordForToday(const TWordRecord &word);
    void StoreLearnedCount();    // setting Learned := the count of learned words
    QString StoreLovedCount();   // setting Loved := the count of loved words, returned

    // --- Exercise results -----------------------------------------------------------------
    // Stores result (1 right, -1 wrong) and the session's LastScore for the type, with
    // their journal rows: one write, kept whole or not at all.
    void SetPracticeResult(qint32 id, int type, int result);
    // A word of today not yet done in the type, stamped as handed out now (id -1 when
    // none). During the automatic test, the first one shown in "EV" today.
    void NextPracticeWord(int type, TWordRecord &word);
    qint32 CountPracticeLeft(int type);
    // Stamps the word as handed out now in the type (a drag-to-match card was dealt).
    void StampHandedOut(qint32 id, int type);
    // The ids of today's words still to be matched.
    QStringList LoadPractiseIds();
    // Today's unlearned words become not yet done in the type; with none, the
    // all-remembered box.
    void ResetPracticeResults(int type);

    // --- Histories --------------------------------------------------------------------------
    // The id one step back / forward in the history of the current step, moving its
    // cursor; 0 when there is none.
    qint32 HistoryBack();
    qint32 HistoryForward();
    // Removes every occurrence of the word from both histories. Each entry removed at
    // or before a cursor moves that cursor back by one, so it stays on its word.
    void RemoveFromHistories(qint32 id);

    // --- Notices ------------------------------------------------------------------------------
    void ShowAllRememberedNotice();
    void ShowAllRememberedBox();

    // --- Damage ---------------------------------------------------------------------------------
    // The damaged-data recovery: the lesson's file is closed and set aside (never
    // deleted), the sample lesson becomes current (setting, record, word store and
    // sound store) with today's list, and an error box names the lesson. Does nothing
    // while a recovery runs (the sample lesson damaged too).
    void RecoverDamagedLesson();
    // Called once a recovery has made the sample lesson current and stored its counters
    // (whoever shows them reads them again).
    void SetLessonReplacedHook(std::function<void()> hook) { FLessonReplaced = std::move(hook); }
    // Runs the recovery when an operation since the last check found the lesson
    // damaged (errors the store swallowed included); true when it ran.
    bool RecoverIfDamaged();

private:
    QString ValidMode(const QString &mode) const;
    bool BuildTodayScheduleIn(int kind);
    void PickNextWord(TWordRecord &word);
    bool SetLearnedIn(qint32 id);
    QString CurrentAutoMode() const;
    void RecordView(const QString &mode, const QString &id, const QString &today);
    bool BuildStartOrMore(int kind, const QString &today);
    // Runs a write of progress: a damaged lesson or a failed write ends it as said
    // above (false); any other error passes. The recovery runs after the write's own
    // savepoints are gone.
    template <class TWrite> bool Guarded(const char *what, TWrite &&write);
    // In a catch block: logs the error, notes damage, tells of a failed write; other
    // errors are rethrown when rethrowOthers is set, else only logged.
    void NoteCaught(const char *what, bool rethrowOthers);
    // The flag, or no unlearned word of today whose result in the exercise type is 0.
    bool PracticeDone(bool flag, int type);
    // Sound-only mode is never chosen: there is no sound store, or NotSoundOnly is on.
    bool SoundModeNeverShown() const;
    void Journal(qint32 id, const QString &field, const QString &value);
    void EnsureToday();
    // The id one step (-1 back, +1 forward) from the cursor of the current step's
    // history, moving the cursor there; 0 when there is none.
    qint32 HistoryStep(int step);

    TLearningSession &FSession;
    TLessonStore &FLesson;
    TScheduleStore FStore; // over FLesson
    TLessonStore &FSound;
    TNotices &FNotices;
    TDisplayModeObserver &FModeObserver;
    bool FDamageFound = false; // an error showed the lesson damaged; recovery pending
    bool FRecovering = false;
    std::function<void()> FLessonReplaced;
};
