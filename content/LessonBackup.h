#pragma once

#include "base/Notices.h"
#include "learning/MainWindowState.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <vector>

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
    struct TArchiveJob
    {
        QString Archive;                        // the archive's path
        QList<QPair<QString, QString>> Files;   // entry name, file
        QByteArray NameFile;                    // the bytes of "lesson.ini"
        QString ReadMe;                         // the read-me, when the lesson has its database
    };
    // What goes into the lesson's archive: the files that exist now and the name file's
    // bytes (written beside the program, then read back). False when the name file fails.
    static bool PrepareArchive(TArchiveJob &job, qint32 id, const QString &name);
    // Writes one archive; false on any failure. Touches nothing shared: several run at once.
    static bool WriteLessonArchive(const TArchiveJob &job);
    // Writes the archives, several at once; how many of them, from the first, were written
    // (the rest are not there).
    static std::size_t WriteArchives(const std::vector<TArchiveJob> &jobs);

    TMainWindowState &FState;
    TNotices &FNotices;
};
