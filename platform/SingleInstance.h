#pragma once

#include "platform/UniqueFd.h"

#include <QString>

// Keeps a second copy of the program from running for the same user. The
// first process takes a lock file and holds it until its TSingleInstance is
// destroyed; a later process finds the lock taken and should end before it
// writes anything. The lock is the system's lock on the open file, which ends
// with the process that holds it: a file left behind by a process that died
// holds nothing and is taken over. Nothing is synced to the disk: a busy disk
// never holds back the start.
class TSingleInstance
{
public:
    // folder: where the lock file lives; created when missing.
    explicit TSingleInstance(const QString &folder = DefaultLockFolder());
    ~TSingleInstance(); // removes the lock file it holds
    TSingleInstance(const TSingleInstance &) = delete;
    TSingleInstance &operator=(const TSingleInstance &) = delete;

    // True when this process holds the lock (now or already before). Never
    // waits: false at once when another live process holds it, or when the
    // lock cannot be made at all (logged).
    bool TryLock();
    bool IsLocked() const;
    QString LockFilePath() const;

    // The per-user folder for the lock: under VORLA_ROOT when that is set;
    // else XDG_RUNTIME_DIR when it names a writable folder; else the
    // program's private temporary folder in the user's cache.
    static QString DefaultLockFolder();
    // The program's name made safe for a file name, plus ".lock".
    static QString LockFileName();

private:
    QString FFolder;
    TUniqueFd FLock; // open and locked while held
};

// Text reduced to lower-case ASCII letters and digits, with one '-' for every
// run of anything else and none at either end. Vietnamese letters lose their
// marks ("Giỏi tiếng" gives "gioi-tieng", 'đ' gives 'd').
QString SafeFileName(const QString &text);
