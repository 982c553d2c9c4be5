#pragma once

#include <QList>
#include <QString>

// Processes found by name in /proc. A process matches when its executable's
// path or file name, or its first command-line word or that word's file name,
// equals the name without regard to letter case. A name ending in ".exe" also
// matches the same name without that ending ("Recorder.exe" finds "recorder").
QList<qint64> FindProcessesByName(const QString &name);
bool IsProcessRunning(const QString &name);

// Ends every matching process at once (this one too when it matches); true
// when the last one was ended, false when none matched.
bool KillProcessByName(const QString &name);

// The sound recorder the learning loop pauses for.
bool IsRecorderRunning();
