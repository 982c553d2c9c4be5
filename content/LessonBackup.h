#pragma once

#include "learning/MainWindowState.h"
#include "learning/Notices.h"

#include <QString>

// Writes every lesson of the catalogue into an archive of its own in a new
// time-stamped folder under "Backup" in the program folder, and opens that folder.
class TLessonBackup
{
public:
    TLessonBackup(TMainWindowState &state, TNotices &notices);

    // The folder written (also when it holds nothing); empty when the backup could not
    // start. A failed archive shows the error box and stops the backup; the archives
    // written before it stay.
    QString BackupLessons();

    // The backup folder's stamp: NowStr without "-", ":" and blanks (yyyymmddhhnnss).
    static QString Stamp();

private:
    // Writes the lesson's archive; false on any failure.
    bool WriteLessonArchive(const QString &archivePath, qint32 id, const QString &name);

    TMainWindowState &FState;
    TNotices &FNotices;
};
