#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second copy of the program from running for the same user. The
// first process takes a lock file and holds it until its TSingleInstance is
// destroyed; a later process finds the lock taken and should end before it
// writes anything. A lock left behind by a process that died is taken over.
class TSingleInstance
{
public:
    // folder: where the lock file lives; created when missing.
    explicit TSingleInstance(const QString &folder = DefaultLockFolder());
    ~TSingleInstance() = default; // QLockFile removes the lock it holds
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
    QLockFile FLock;
};

// Text reduced to lower-case ASCII letters and digits, with one '-' for every
// run of anything else and none at either end. Vietnamese letters lose their
// marks ("Giỏi tiếng" gives "gioi-tieng", 'đ' gives 'd').
QString SafeFileName(const QString &text);
