#pragma once

#include "platform/Seam.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// File operations shared by the whole program. Every routine that can fail
// reports it.

// Writes bytes to a temporary file beside path, syncs it to the disk and only
// then renames it over path, so a crash, a full disk or a failing disk leaves
// the old file or the new one, never a cut one. A link at path is followed;
// the file keeps its permissions. False on any failure (a short or failed
// write, a failed sync or close, a folder that cannot take the file): the old
// file stays, no temporary is left, and error (when given) gets the system's
// error number.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, int *error = nullptr);

// The system calls through which WriteFileAtomically and WriteFileAsNew make
// their temporary file and put bytes into it, and through which every sync of
// this unit goes (CopyFileAsNew, SyncFile, SyncFolder too), so that a test can
// play a full disk, a short write, a disk that fails its sync or a read-only
// folder. Each behaves as its system call: -1 and errno on failure.
class TFileWriteCalls
{
public:
    virtual ~TFileWriteCalls() = default;
    virtual int Create(const char *path, int flags, mode_t mode); // as open(2)
    virtual ssize_t Write(int fd, const char *data, size_t size);
    virtual int Sync(int fd);
    virtual int Close(int fd); // releases fd whatever it returns
};
TSeam<TFileWriteCalls> &FileWriteCallsSeam();

// For tests: the next atomic writes stop after this many bytes as if the
// process had died mid-write (-1: off).
void SetAtomicWriteInterruptForTests(qint64 bytesBeforeInterrupt);

// True when name is a plain file name that stays inside the folder it is put in:
// not empty, not "." or "..", no '/', '\\' or NUL.
bool IsPlainFileName(const QString &name);

// Deletes the file at path when there is one (a link itself, not what it names). True
// when nothing is left at path; a file that stays is logged. An empty path is false.
bool RemoveFileIfPresent(const QString &path);

// Moves a damaged file (or a link at its name, not what it names) out of the way
// under a name of its own beside it ("<name>.bad", then "<name>.bad2", ...), never
// replacing an older one and never deleting anything. The new name, or empty when
// nothing was moved (nothing there, or the rename failed).
QString SetFileAside(const QString &path);
// The copies SetFileAside made of path that are still there, in the order it names them
// (the last is the newest unless older ones were removed since).
QStringList SetAsideCopies(const QString &path);

// Copies the file source to target and never overwrites: when target exists,
// the copy is made under a new name beside it ("name - Copy.ext", then
// "name - Copy (2).ext" ...). The copy goes through a temporary file and a
// rename. False when source is not a readable regular file or the copy failed.
// (silent is kept for the callers; there is no progress window to hide.)
bool ShellCopyFile(const QString &source, const QString &target, bool silent = true);

// Copies source over target, replacing it in one rename (the old target stays
// when the copy fails). False on failure.
bool CopyFileReplacing(const QString &source, const QString &target);

// Copies source to target only when target does not exist, never over a file: the
// bytes go to a temporary file beside target, are synced to the disk, and the file
// then takes the name in one step that fails when the name is taken. False on any
// failure (nothing left behind). The new name reaches the disk with its folder
// (SyncFolder).
bool CopyFileAsNew(const QString &source, const QString &target);

// Writes bytes as a new file at path, never over a file, as CopyFileAsNew copies:
// through a temporary file beside path, synced, that takes the name only when it
// is free. False on any failure (nothing left behind), with error (when given)
// set to the system's error number (EEXIST when the name is taken).
bool WriteFileAsNew(const QString &path, const QByteArray &bytes, int *error = nullptr);

// Syncs a file's bytes, or a folder's names, to the disk (through the write
// calls in use). False on failure; a file system that cannot sync a folder at
// all counts as done.
bool SyncFile(const QString &path);
bool SyncFolder(const QString &folder);

// Moves the regular file source (not a link) to target only when target does not exist:
// on the same file system the file itself takes the new name (its bytes are not
// written again), across file systems it is copied as CopyFileAsNew does and the
// source removed. False on any failure: the source stays, nothing is left at target.
bool MoveFileAsNew(const QString &source, const QString &target);


// Size of the file (the name may hold the wildcards * and ?; the first match in
// name order), or -1 when nothing matches.
qint64 GetFileSize64(const QString &path);

// Adds folder + name of every file in folder matching mask (hidden files
// included, folders not), then sorts the whole list without regard to letter case.
void ListFilesSorted(QStringList &list, const QString &folder, const QString &mask);

// The sorted "*.dat" files of folder (the shared DatFileList).
QStringList ListDatFiles(const QString &folder);

// The file as UTF-8 text (a leading byte-order mark skipped), each line followed
// by CR LF; empty when the file is missing or unreadable.
QString LoadUtf8File(const QString &path);

// Rewrites an existing file as the byte-order mark EF BB BF and every line of
// text followed by CR LF. A missing file is not created: the error box
// "Must create file: " + path is shown. False when nothing was written.
bool SaveUtf8File(const QString &path, const QString &text);

// Appends text + CR LF (UTF-8); a missing file is created with the byte-order
// mark first. False on failure.
bool AppendUtf8Line(const QString &path, const QString &text);

// The first line containing "Name=" with every "Name=" removed; empty when the
// file is missing or no line holds it.
QString ReadNameLine(const QString &path);

