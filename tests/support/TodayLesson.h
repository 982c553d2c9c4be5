#pragma once

// A user's data root in a temporary folder holding the lesson "-5" made of the
// given words, the main window's lesson objects and schedule over it, and
// today's list built (in the order of the words). When it goes, the schedule
// and the databases are dropped and the data folder is the default again: make
// it before, and so drop it after, whatever uses the schedule.

#include "base/Notices.h"
#include "learning/DisplayModes.h"
#include "learning/MainWindowState.h"

#include <QList>
#include <QTemporaryDir>
#include <QVariantMap>

class TTodayLesson
{
public:
    TTodayLesson(TMainWindowState &state, const QList<QVariantMap> &words, TNotices &notices,
                 TDisplayModeObserver &modes);
    ~TTodayLesson();
    TTodayLesson(const TTodayLesson &) = delete;
    TTodayLesson &operator=(const TTodayLesson &) = delete;

    // The lesson's words, in order.
    QList<qint32> Ids;

private:
    QTemporaryDir FRoot;
    TMainWindowState &FState;
};
