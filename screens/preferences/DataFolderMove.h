#pragma once

#include "base/Notices.h"
#include "learning/MainWindowState.h"
#include "screens/panel/LoopHolds.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Moving the data folder (the settings file, the catalogue and the lessons) to
// a folder the user chose. The program goes on with the data it used before the
// move, never with older copies that lie in the new folder: every lesson file,
// the catalogue and the settings are copied there (the settings as the program
// holds them, changes the old folder could not take included), each copy is
// checked and synced to the disk with the new folder's names, and only then
// does "App.ini" name the new folder and the databases reopen from it. Settings
// changes still held in memory then belong to the new folder's file.
//
// A file of the same name already in the new folder stays when it holds the
// same bytes. When it differs, the user is asked once for all such files: keep
// the data in use (the new folder's files are put aside under a dated name,
// "vorla.dat.replaced-20170102-133000") or cancel the move. Nothing is deleted
// in either folder. Any failure leaves the data folder as it was, with an error
// box naming what failed: the copies this move made go and the files it put
// aside take their names again. The learning loop waits for the whole move.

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

    // The box texts (the program's own).
    static QString FolderErrorText(const QString &folder);
    static QString CopyErrorText(const QString &file);
    static QString WriteErrorText(const QString &folder);
    // After the move, when the databases could not be opened from the new folder.
    static QString RestartText();
    // The question when the new folder holds other files of these names (the
    // example of a name aside is dated now).
    static QString DifferentFilesQuestion(const QString &folder, const QStringList &names, const QDateTime &now);
    // What the new folder's files put aside are called after.
    static QString AsideMark() { return QStringLiteral("replaced"); }

private:
    class TCopies;

    void ReopenDatabases(const QString &chosenFolder);

    TMainWindowState &FState;
    TNotices &FNotices;
    TLoopHolds &FHolds;
};
