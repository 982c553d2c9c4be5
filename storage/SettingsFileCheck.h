#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Whether a settings file can be read as settings, and what start-up does with
// one that cannot. (Writing the file is the settings store's; this only judges
// a file as it lies on disk and puts a damaged one aside.)

enum class TSettingsFileKind {
    Missing, // no file
    Empty,   // no bytes, or only blanks, line breaks and a byte-order mark
    Good,    // UTF-8 (or code-page) text holding the section "Preferences"
    Utf16,   // UTF-16 text with a byte-order mark holding that section
    Damaged, // not text (NUL or other control bytes), no section the program knows,
             // or cut short: a last line without a line end that is no whole line
};

TSettingsFileKind JudgeSettingsBytes(const QByteArray &bytes);
// Missing when there is no file; Damaged when it exists but cannot be read.
TSettingsFileKind JudgeSettingsFile(const QString &path);
// JudgeSettingsFile says Good.
bool IsGoodSettingsFile(const QString &path);

// What RepairSettingsFile did.
enum class TSettingsRepair {
    None,      // missing, good, or empty with no good backup: nothing to do
    Restored,  // the backup "Vorla.ini.bak" took the place of a damaged or empty file
    Defaults,  // a damaged file was put aside and there was no good backup
    Converted, // a UTF-16 file was rewritten as UTF-8; the original was put aside
    Failed,    // a damaged file could not be put aside (it stays, and reads as defaults)
};

struct TSettingsRepairResult
{
    TSettingsRepair Action = TSettingsRepair::None;
    QString SetAside; // the dated name the old file now has; empty when none was kept
};

// Start-up, before the settings are read: a settings file that cannot be read
// as settings is renamed aside under a dated name ("Vorla.ini.damaged-
// yyyyMMdd-hhmmss" beside it) and the backup, when it is good, is copied into
// its place. An empty file takes the good backup too (nothing is set aside).
// Never deletes a byte the user had.
TSettingsRepairResult RepairSettingsFile(const QDateTime &now);

// After a conversion error (a damaged value in a file that reads as text):
// the file is put aside under its dated name and the good backup takes its
// place; without one, no file is left and the next start runs on defaults.
TSettingsRepairResult ReplaceSettingsWithBackup(const QDateTime &now);
