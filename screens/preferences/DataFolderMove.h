#pragma once

#include "base/Notices.h"
#include "learning/MainWindowState.h"
#include "screens/panel/LoopHolds.h"

#include <QString>
#include <QStringList>

// Moving the data folder (the settings file, the catalogue and the lessons) to
// a folder the user chose. Nothing is switched before everything is in place:
// the new folder is made, every lesson file, the catalogue and the settings are
// copied (a file already there is never overwritten), each copy is checked, and
// only then does "App.ini" name the new folder and the databases reopen from it.
// Any failure leaves the data folder as it was, with an error box naming what
// failed, and removes the copies this move made. Nothing in the old folder is
// moved or deleted. The learning loop waits for the whole move.

// The data folder a chosen folder gives: the folder with '/' and "Vorla/"
// appended unless its last six characters read "VORLA/" in any letter case.
QString DataFolderFor(const QString &chosenFolder);

class TDataFolderMove
{
public:
    TDataFolderMove(TMainWindowState &state, TNotices &notices, TLoopHolds &holds);

    // The move to the chosen folder (as the folder chooser gave it). True when
    // the data folder is now the new one.
    bool MoveTo(const QString &chosenFolder);

    // The error box texts (the program's own).
    static QString FolderErrorText(const QString &folder);
    static QString CopyErrorText(const QString &file);

private:
    // Copies the data folder's files to target; fills made with what it created.
    bool CopyData(const QString &source, const QString &target, QStringList &made) const;
    void ReopenDatabases(const QString &chosenFolder);

    TMainWindowState &FState;
    TNotices &FNotices;
    TLoopHolds &FHolds;
};
