#include "storage/SqliteErrors.h"

#include <QFileInfo>

#include <sqlite3.h>

ESQLite3::ESQLite3(int code, const QString &engineText)
    : std::runtime_error(QStringLiteral("SQLite Error %1 - %2").arg(QString::number(code), engineText).toStdString()),
      FErrorCode(code), FErrorMessage(engineText)
{
}

ESQLite3::ESQLite3(int code)
    : std::runtime_error(QStringLiteral("SQLite Error %1").arg(code).toStdString()), FErrorCode(code)
{
}

ESQLite3::ESQLite3(const QString &message) : std::runtime_error(message.toStdString()) {}

ESQLite3::ESQLite3(int code, sqlite3 *db) : ESQLite3(code, QString::fromUtf8(sqlite3_errmsg(db)))
{
    if (const char *file = sqlite3_db_filename(db, "main"))
        FFileName = QString::fromUtf8(file);
}

TDatabaseFault DatabaseFaultOf(const std::exception &error)
{
    const auto *engine = dynamic_cast<const ESQLite3 *>(&error);
    if (!engine) {
        // The layer's own errors of files and streams (a file that cannot be opened, a
        // blob that cannot be written).
        return dynamic_cast<const EFOpenError *>(&error) || dynamic_cast<const EStreamError *>(&error)
                   ? TDatabaseFault::Failed
                   : TDatabaseFault::None;
    }
    switch (engine->ErrorCode() & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return TDatabaseFault::Damaged;
    case SQLITE_FULL:
        return TDatabaseFault::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: // on an open connection: the journal beside the file cannot be made
        return TDatabaseFault::ReadOnly;
    case SQLITE_IOERR:
        return (engine->ErrorCode() == SQLITE_IOERR_READ || engine->ErrorCode() == SQLITE_IOERR_SHORT_READ)
                   ? TDatabaseFault::Failed
                   : TDatabaseFault::WriteFailed;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return TDatabaseFault::Busy;
    case SQLITE_ERROR:
        // A lesson file whose tables are gone reads as a plain SQL error.
        return engine->ErrorMessage().startsWith(u"no such table") ? TDatabaseFault::Damaged : TDatabaseFault::Failed;
    default:
        // The layer's state errors (code 0) too.
        return engine->Message().contains(u"malformed") ? TDatabaseFault::Damaged : TDatabaseFault::Failed;
    }
}

bool IsErrorOfFile(const std::exception &error, const QString &path)
{
    const auto *engine = dynamic_cast<const ESQLite3 *>(&error);
    return engine && !path.isEmpty() && !engine->FileName().isEmpty()
           && QFileInfo(engine->FileName()).absoluteFilePath() == QFileInfo(path).absoluteFilePath();
}
