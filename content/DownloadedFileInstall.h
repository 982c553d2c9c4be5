#pragma once

#include "storage/LessonFileCheck.h"

#include <QString>

// Puts a downloaded lesson file or sound store in place. The download wrote it to
// the target name with ".tmp" appended; only a file that holds what it claims to hold
// is installed, so an error page or a cut-off body never becomes a lesson that is
// then never fetched again.
//
//   the ".tmp" missing, empty or failing the outside-file check: it is removed,
//       the target is left as it was (Refused)
//   the target missing or empty: the ".tmp" takes its place in one rename (Installed)
//   the target present and good: it is kept, the ".tmp" removed (KeptExisting)
//   the target present and bad: it is renamed aside to target + ".bad" (".bad2",
//       ".bad3" ... when older ones are there: none is replaced) and the ".tmp"
//       takes its place (Installed)
//   a rename that fails: Failed, the ".tmp" removed, the target as it was

enum class TInstallOutcome { Installed, KeptExisting, Refused, Failed };

struct TInstallResult
{
    TInstallOutcome Outcome = TInstallOutcome::Failed;
    QString Detail; // why it was refused or failed, for the log
    QString SetAside; // where the file that was in the way went; empty for none

    // The target holds a good file.
    bool Ok() const { return Outcome == TInstallOutcome::Installed || Outcome == TInstallOutcome::KeptExisting; }
};

TInstallResult InstallDownloadedFile(const QString &tempPath, const QString &target, TLessonFileKind kind);
