#pragma once

#include "storage/LessonInfo.h"
#include "storage/WordRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The process-wide state of the learning side: one object, owned by the main
// window for the life of the process, handed by reference to the classes that
// run the learning loop, the schedule, the exercises and the word lists.
class TLearningSession
{
public:
    // The current lesson's catalogue row (id 0: the built-in lesson). Its remote
    // flag decides whether learning changes are journalled for the server.
    TLessonInfo CurrentLesson;
    // The word on the card or in practice (id -1: none).
    TWordRecord CurrentWord;
    // The word ids (decimal text) of the open word list.
    QStringList CurrentListIds;

    // The ids taken in the learning and the reviewing step, oldest first, each
    // with the index of the entry on the card. Taking a word moves the cursor to
    // the last entry; stepping back and forth moves it; a new list keeps it.
    QStringList LearnHistory;
    qint32 LearnHistoryPos = 0;
    QStringList ReviewHistory;
    qint32 ReviewHistoryPos = 0;

    // The ids (decimal text) of today's words still to be matched, and the
    // position of the next drag-to-match card to deal.
    QStringList PractiseIds;
    qint32 PractiseIndex = 0;
    // Words whose sound files were played (their temporary files are purged).
    QStringList PlayedSoundIds;

    // Cards closed in the learning step.
    qint64 WordsShownCount = 0;
    // The quiz runs as the learning loop's automatic one-question test.
    bool QuizInLearning = false;
    // A lesson or sound-pack download ended without its file.
    bool SoundDownloadFailed = false;
    // The user started the loop in this run.
    bool UserStarted = false;
    // The main database was created from its template at this start.
    bool FirstRun = false;

    // The day ("yyyy-mm-dd") whose schedule was last prepared; empty before the
    // first preparation. The schedule compares it with today to notice midnight.
    QString ScheduleDate;
    // When the user was last told that progress cannot be saved (invalid: never).
    QDateTime SaveFailureToldAt;

    // A word deleted from the lesson leaves the open word list and both histories
    // (each cursor stays on the entry it was on, or the one before the gap).
    void ForgetWord(qint32 id);

    // The points of the last result, a signed byte: values outside -128..127
    // are clamped, never wrapped. Starts at 3.
    qint8 LastScore() const { return FLastScore; }
    void SetLastScore(int score);

    // How often the all-remembered notice was asked for since the main panel
    // was last arranged (a byte that stops at 255 instead of wrapping to 0).
    quint8 AllRememberedCount() const { return FAllRememberedCount; }
    quint8 CountAllRemembered(); // adds one and returns the new count
    void ResetAllRememberedCount() { FAllRememberedCount = 0; }

private:
    qint8 FLastScore = 3;
    quint8 FAllRememberedCount = 0;
};
