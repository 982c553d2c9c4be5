#pragma once

#include "platform/UniqueFd.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// Keeps a second copy of the program off the data the first one uses. Before
// anything is written, the program locks each folder its data lies in (the
// folder of "App.ini" and the data folder it names); a folder whose lock another
// live process holds means the program already runs on that data.
//
// A folder's lock is taken in two places, and another process holding either
// one keeps this one out:
//   - the file LockFileName() inside the folder itself: every process that
//     reaches the folder meets it, whatever path, account or environment it
//     comes with;
//   - a file named from the folder's canonical path (UserLockFileName) in one
//     per-user folder that follows from the account, never from the
//     environment (UserLockFolder): it stands in where the folder cannot hold
//     a lock (a read-only disk, a folder the user may not write, a folder or a
//     link under the lock's name).
// Only a lock held by another process keeps the program out: a lock that
// cannot be made in either place is logged and the program goes on.
//
// The lock is the system's lock on an open file, which ends with the process
// that holds it: a file left behind by a process that died holds nothing and
// is taken over. A file of another account that this one may only read (left
// by a start with another user's rights) still serves: the lock needs no write.
// Nothing is synced to the disk: a busy disk never holds back the start.
class TSingleInstance
{
public:
    enum class TOutcome {
        Taken,         // this process holds the folder's lock (now or already before)
        HeldElsewhere, // another process holds it: the program runs there already
        Unavailable,   // no lock could be made for the folder (logged)
    };

    // userFolder: the per-user folder of the lock files named from a path;
    // created when missing.
    explicit TSingleInstance(const QString &userFolder = UserLockFolder());
    ~TSingleInstance(); // removes the lock files it holds
    TSingleInstance(const TSingleInstance &) = delete;
    TSingleInstance &operator=(const TSingleInstance &) = delete;

    // Takes the locks of one folder, keeping those of the folders locked before.
    // Never waits. The folder itself is not created: a missing one has only its
    // per-user lock. A folder taken or found unusable before, under any name,
    // gives the same answer again without a second look (nor a second log line).
    TOutcome LockFolder(const QString &folder);
    // True when this process holds at least one lock file.
    bool IsLocked() const;
    // The lock files this process holds.
    QStringList LockFilePaths() const;

    // The per-user folder: VORLA_ROOT + "/locks" when that is set (tests);
    // else ".cache/Vorla/locks" in the account's home folder as the system's
    // user database names it (HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR differ
    // between a desktop start, a terminal, su or cron: they play no part).
    static QString UserLockFolder();
    // The lock file's name inside a folder: the program's name made safe for a
    // file name, plus ".lock".
    static QString LockFileName();
    // The per-user lock file's name for a folder: "vorla-" + a hash of this
    // machine's name and the folder's canonical path (the path as given, made
    // absolute and clean, for a folder that does not exist) + ".lock".
    static QString UserLockFileName(const QString &folder);

private:
    struct THeld
    {
        QString Path;
        TUniqueFd Fd;
    };

    // The two places of one folder's lock.
    TOutcome LockPlaces(const QString &place);
    // One lock file; folder names the folder it stands for, for a person who
    // opens the file. why receives the reason of an Unavailable.
    TOutcome TakeFile(const QString &path, const QString &folder, QString &why);
    bool HoldsFileAt(const QString &path) const;

    QString FUserFolder;
    std::vector<THeld> FHeld;
    QHash<QString, TOutcome> FFolders; // by canonical path: the folders taken or found unusable
};

// Text reduced to lower-case ASCII letters and digits, with one '-' for every
// run of anything else and none at either end. Vietnamese letters lose their
// marks ("Giỏi tiếng" gives "gioi-tieng", 'đ' gives 'd').
QString SafeFileName(const QString &text);
