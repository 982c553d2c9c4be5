#pragma once

#include "base/Notices.h"
#include "content/LessonArchive.h"
#include "content/LessonSelector.h"
#include "learning/MainWindowState.h"

#include <QString>

// Adds a lesson from an archive another user made: the archive chosen in the open
// dialog, its used entries checked and extracted into a fresh private folder (kept
// afterwards, without the files it installed), the lesson database checked as an
// untrusted file, then the files moved into place under a new local lesson id and the
// lesson selected.
class TLessonArchiveImport
{
public:
    TLessonArchiveImport(TMainWindowState &state, TNotices &notices, TLessonSelector &lessons);

    // Asks for the archive; false when cancelled or when nothing was added.
    bool AddLessonFromArchive();
    // The same for an archive already chosen.
    bool AddLessonFromArchive(const QString &archivePath);
    // Adds the lesson extracted into folder; archiveName is the archive file's name
    // without its extension. True when the lesson was added.
    bool AddZippedLesson(const QString &folder, const QString &archiveName);
    // Moves the extracted files into place for the lesson id (copies them where the
    // folders are on different file systems); never over a file that exists. False on
    // any failure: nothing left installed, the extracted files back where they were.
    bool InstallLessonFiles(const QString &folder, qint32 id);

    // What an archive may extract (the defaults unless a test narrows them).
    TArchiveLimits Limits;

    // The extraction folder of the last call (empty before one was made).
    QString ExtractionFolder() const { return FExtractionFolder; }

    // The name a lesson gets: the name of its "lesson.ini", else the archive's name, else
    // "Unknown Offline Lesson"; a name that is exactly the deletion mark "-DELETED" is kept
    // with a non-breaking hyphen, as every name from outside is.
    static QString LessonName(const QString &nameFileValue, const QString &archiveName);

    static QString FailedText();      // the error box after a lesson that could not be made
    static QString NoDatabaseText();  // the error notice of an archive without its database
    static QString NotALessonText();  // the error notice of a database that is not a lesson

private:
    TMainWindowState &FState;
    TNotices &FNotices;
    TLessonSelector &FLessons;
    QString FExtractionFolder;
};
