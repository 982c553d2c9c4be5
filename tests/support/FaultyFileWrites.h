#pragma once

// Write failures of a disk, played through the file-write seam: a full disk
// (at once, or after a short write), a disk that fails its sync or the close,
// a read-only folder. Installed for its lifetime; Fault can change at any time.
// With Folder set, only what lies in that folder fails (another disk): the rest
// is written as usual.

#include "storage/Files.h"

#include <QFile>
#include <QMetaType>
#include <QString>

#include <cerrno>
#include <unistd.h>

enum class TWriteFault { None, ShortWrite, FailedWrite, FailedSync, FailedClose, ReadOnlyFolder };

class TFaultyFileWrites final : public TFileWriteCalls
{
public:
    TWriteFault Fault = TWriteFault::None;
    QString Folder; // ends in '/'; empty: everywhere

    TFaultyFileWrites() : FInstalled(FileWriteCallsSeam(), *this) {}

    // The error number a write under the fault ends with.
    static int ErrorOf(TWriteFault fault)
    {
        switch (fault) {
        case TWriteFault::None:
            return 0;
        case TWriteFault::ShortWrite:
        case TWriteFault::FailedWrite:
            return ENOSPC;
        case TWriteFault::FailedSync:
        case TWriteFault::FailedClose:
            return EIO;
        case TWriteFault::ReadOnlyFolder:
            return EROFS;
        }
        return 0;
    }

    int Create(const char *path, int flags, mode_t mode) override
    {
        FShortWritten = false;
        if (Fault == TWriteFault::ReadOnlyFolder && Hits(QFile::decodeName(path))) {
            errno = EROFS;
            return -1;
        }
        return TFileWriteCalls::Create(path, flags, mode);
    }
    ssize_t Write(int fd, const char *data, size_t size) override
    {
        if (!Hits(fd))
            return TFileWriteCalls::Write(fd, data, size);
        if (Fault == TWriteFault::FailedWrite || (Fault == TWriteFault::ShortWrite && FShortWritten)) {
            errno = ENOSPC;
            return -1;
        }
        if (Fault == TWriteFault::ShortWrite) {
            // The disk takes the first half, then is full (as a write(2) that
            // returns less than asked, and fails on the next call).
            FShortWritten = true;
            return TFileWriteCalls::Write(fd, data, size / 2);
        }
        return TFileWriteCalls::Write(fd, data, size);
    }
    int Sync(int fd) override
    {
        if (Fault == TWriteFault::FailedSync && Hits(fd)) {
            errno = EIO;
            return -1;
        }
        return TFileWriteCalls::Sync(fd);
    }
    int Close(int fd) override
    {
        const bool hit = Hits(fd);
        const int result = TFileWriteCalls::Close(fd); // the handle goes in any case
        if (Fault == TWriteFault::FailedClose && hit) {
            errno = EIO;
            return -1;
        }
        return result;
    }

private:
    bool Hits(const QString &path) const { return Folder.isEmpty() || (path + u'/').startsWith(Folder); }
    // What the handle is open on, as the system names it.
    bool Hits(int fd) const
    {
        if (Folder.isEmpty())
            return true;
        char target[4096];
        const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), target,
                                     sizeof target - 1);
        return n > 0 && Hits(QFile::decodeName(QByteArray(target, n)));
    }

    TScopedSeam<TFileWriteCalls> FInstalled;
    bool FShortWritten = false;
};

Q_DECLARE_METATYPE(TWriteFault)
