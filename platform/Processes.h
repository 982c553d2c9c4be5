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

// The sound recorder the learning loop pauses for. The loop asks often, so
// one scan of /proc answers every call made less than RecorderScanLifeMs after
// it was taken (on the steady clock, see platform/SteadyClock.h).
inline constexpr qint64 RecorderScanLifeMs = 1000;
bool IsRecorderRunning();

// For tests: how many times IsRecorderRunning has scanned /proc so far, and
// dropping the scan it keeps so that the next call scans.
qint64 RecorderScanCount();
void ForgetRecorderScan();
