#pragma once

#include "base/Notices.h"
#include "learning/LearningSession.h"
#include "storage/SqliteErrors.h"

#include <QString>

// Tells the user that learning progress is not being saved, and why: at the
// first failed write, and again at most once every RepeatSeconds while writes
// keep failing (times from the clock seam; the session keeps when it last
// told, for every lesson of the run). Nothing is held back for a later
// try: each write is tried afresh when it comes, so saving goes on by itself
// once the disk has room or can be written again.
class TSaveFailureNotice
{
public:
    static constexpr qint64 RepeatSeconds = 10 * 60;

    TSaveFailureNotice(TLearningSession &session, TNotices &notices) : FSession(session), FNotices(notices) {}

    // A write of progress failed with this fault (one of the write kinds).
    void Report(TDatabaseFault fault);
    // The notice's text for a fault.
    static QString Text(TDatabaseFault fault);

private:
    TLearningSession &FSession;
    TNotices &FNotices;
};

// Watches the write of a word's mark (learned, loved) that a screen confirms with a
// short text. After a failed save the text says that the mark was not saved, instead
// of the success text; the notice of a failed save that this very write brought up is
// left on show (it says why).
class TMarkSaveWatch
{
public:
    // Made just before the write.
    explicit TMarkSaveWatch(const TLearningSession &session)
        : FSession(session), FToldAt(session.SaveFailureToldAt)
    {
    }

    // The short text of a word whose mark was not saved.
    static QString NotSavedText(const QString &word);
    // After a failed write: the short text as an error notice, unless the write told
    // of the failure itself.
    void TellNotSaved(TNotices &notices, const QString &word) const;

private:
    const TLearningSession &FSession;
    const QDateTime FToldAt;
};
