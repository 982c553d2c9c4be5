#pragma once

// Write failures of a disk, played through the file-write seam: a full disk
// (at once, or after a short write), a disk that fails its sync or the close,
// a read-only folder. Installed for its lifetime; Fault can change at any time.

#include "storage/Files.h"

#include <QMetaType>
#include <QString>

#include <cerrno>

enum class TWriteFault { None, ShortWrite, FailedWrite, FailedSync, FailedClose, ReadOnlyFolder };

class TFaultyFileWrites final : public TFileWriteCalls
{
public:
    TWriteFault Fault = TWriteFault::None;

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
        if (Fault == TWriteFault::ReadOnlyFolder) {
            errno = EROFS;
            return -1;
        }
        return TFileWriteCalls::Create(path, flags, mode);
    }
    ssize_t Write(int fd, const char *data, size_t size) override
    {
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
        if (Fault == TWriteFault::FailedSync) {
            errno = EIO;
            return -1;
        }
        return TFileWriteCalls::Sync(fd);
    }
    int Close(int fd) override
    {
        const int result = TFileWriteCalls::Close(fd); // the handle goes in any case
        if (Fault == TWriteFault::FailedClose) {
            errno = EIO;
            return -1;
        }
        return result;
    }

private:
    TScopedSeam<TFileWriteCalls> FInstalled;
    bool FShortWritten = false;
};

Q_DECLARE_METATYPE(TWriteFault)
