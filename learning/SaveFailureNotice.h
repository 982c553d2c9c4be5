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
