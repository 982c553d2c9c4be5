#pragma once

// A stream over one blob cell, read and written in place through the engine's incremental
// blob interface. Its size is the cell's length, fixed when the stream is made.

#include "storage/SQLiteHandles.h"

#include <QString>

class TSqliteDatabase;

class TSqliteBlobStream
{
public:
    enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

    // Opens the cell (schema, table, column, row id) of an open database; raises ESQLite3.
    TSqliteBlobStream(TSqliteDatabase &database, bool writable, qint64 rowId,
                             const QString &column, const QString &table,
                             const QString &schema = QStringLiteral("main"));
    TSqliteBlobStream(const TSqliteBlobStream &) = delete;
    TSqliteBlobStream &operator=(const TSqliteBlobStream &) = delete;

    // Copies up to count bytes from the position on and advances it; returns the bytes copied
    // (0 at or past the end, for count <= 0, or when the engine fails).
    qint64 Read(void *buffer, qint64 count);
    // As Read, into the cell; raises EStreamError on a read-only stream.
    qint64 Write(const void *buffer, qint64 count);
    // Moves the position (no bounds check) and returns it.
    qint64 Seek(qint64 offset, int origin);
    // A blob cell cannot change length: always raises EStreamError.
    [[noreturn]] void SetSize(qint64 newSize);

    qint64 Size() const { return FSize; }
    qint64 Position() const { return FPosition; }

private:
    // The bytes that may move at the position: count cut to the end of the cell.
    int Span(qint64 count) const;

    SQLiteBlobPtr FHandle;
    bool FWritable = false;
    qint64 FSize = 0;
    qint64 FPosition = 0;
};
