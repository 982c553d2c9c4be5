#pragma once

#include "storage/LessonFileCheck.h"

#include <QString>

// Puts a downloaded lesson file or sound store in place. The download wrote
// target + ".tmp" (DownloadTempFile); that file must be there, hold bytes and
// pass the check of a file from outside (CheckOutsideLessonFile) before it goes
// anywhere:
//   - no target, or an empty one: the ".tmp" takes the target's name in one rename;
//   - a target that passes the same check: it stays, the ".tmp" is removed, success;
//   - a target that fails the check: it is renamed aside (target + ".bad", or
//     ".bad1", ".bad2" ... when taken), then replaced as above;
//   - a ".tmp" that is missing, empty, a link or fails the check: it is removed and
//     the install fails; the target is left as it was.
// Used for every file fetched by a download worker (sound packs, lessons).

enum class TDownloadInstallOutcome {
    Installed,   // the downloaded file is now the target
    KeptPresent, // a good target was there already; the download was dropped
    Failed,      // nothing installed (Detail says why)
};

struct TDownloadInstall
{
    TDownloadInstallOutcome Outcome = TDownloadInstallOutcome::Failed;
    QString Detail;   // why it failed, for the log
    QString SetAside; // where a damaged target went, when one did
    bool Ok() const { return Outcome != TDownloadInstallOutcome::Failed; }
};

TDownloadInstall InstallDownloadedFile(const QString &target, TLessonFileKind kind);
