#include "storage/SqliteBlobStream.h"

#include "storage/SqliteApi.h"
#include "storage/SqliteDatabase.h"
#include "storage/SqliteErrors.h"

#include <algorithm>
#include <climits>

using namespace SqliteTexts;

TSqliteBlobStream::TSqliteBlobStream(TSqliteDatabase &database, bool writable,
                                                   qint64 rowId, const QString &column,
                                                   const QString &table, const QString &schema)
    : FWritable(writable)
{
    sqlite3 *db = database.Handle();
    if (!db)
        throw ESQLite3(SDatabaseClosed);
    sqlite3_blob *raw = nullptr;
    const int code = sqlite3_blob_open(db, UnicodeToUtf8Str(schema).constData(),
                                       UnicodeToUtf8Str(table).constData(),
                                       UnicodeToUtf8Str(column).constData(), rowId,
                                       writable ? 1 : 0, &raw);
    FHandle.reset(raw);
    if (code != SQLITE_OK)
        throw ESQLite3(code, db);
    FSize = sqlite3_blob_bytes(raw);
}

int TSqliteBlobStream::Span(qint64 count) const
{
    if (count <= 0 || FPosition < 0 || FPosition >= FSize)
        return 0;
    return int(std::min(count, FSize - FPosition)); // the size of a cell fits an int
}

qint64 TSqliteBlobStream::Read(void *buffer, qint64 count)
{
    const int span = Span(count);
    if (span <= 0 || sqlite3_blob_read(FHandle.get(), buffer, span, int(FPosition)) != SQLITE_OK)
        return 0;
    FPosition += span;
    return span;
}

qint64 TSqliteBlobStream::Write(const void *buffer, qint64 count)
{
    if (!FWritable)
        throw EStreamError(QString::fromUtf8(SCantWriteReadOnlyStream));
    const int span = Span(count);
    if (span <= 0 || sqlite3_blob_write(FHandle.get(), buffer, span, int(FPosition)) != SQLITE_OK)
        return 0;
    FPosition += span;
    return span;
}

qint64 TSqliteBlobStream::Seek(qint64 offset, int origin)
{
    switch (origin) {
    case soBeginning: FPosition = offset; break;
    case soCurrent: FPosition += offset; break;
    case soEnd: FPosition = FSize + offset; break;
    default: break;
    }
    return FPosition;
}

void TSqliteBlobStream::SetSize(qint64)
{
    throw EStreamError(QString::fromUtf8(SSetSizeError));
}
