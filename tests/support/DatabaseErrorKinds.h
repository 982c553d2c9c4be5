#pragma once

// The errors the database layer raises, by a short name, for the tables of tests
// that pass each kind through the program's error handling.

#include "storage/SqliteErrors.h"

#include <QString>

#include <memory>
#include <sqlite3.h>
#include <stdexcept>

// An engine error as a connection to the file at path raises it (it names the file).
inline ESQLite3 EngineErrorOfFile(int code, const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    ESQLite3 error(code, db);
    sqlite3_close(db);
    return error;
}

// The error of kind ("full", "readonly", "ioerr", "readerr", "busy", "locked",
// "nomem", "savepoint", "rollback", "state", "fopen", "stream", "corrupt",
// "notadb"), raised for the file at path where the kind names one; any other kind
// is an error that does not come from a database.
inline std::unique_ptr<std::exception> DatabaseErrorOfKind(const QString &kind, const QString &path)
{
    if (kind == u"full")
        return std::make_unique<ESQLite3>(EngineErrorOfFile(SQLITE_FULL, path));
    if (kind == u"readonly")
        return std::make_unique<ESQLite3>(EngineErrorOfFile(SQLITE_READONLY, path));
    if (kind == u"ioerr")
        return std::make_unique<ESQLite3>(EngineErrorOfFile(SQLITE_IOERR_WRITE, path));
    if (kind == u"readerr")
        return std::make_unique<ESQLite3>(EngineErrorOfFile(SQLITE_IOERR_READ, path));
    if (kind == u"corrupt")
        return std::make_unique<ESQLite3>(EngineErrorOfFile(SQLITE_CORRUPT, path));
    if (kind == u"notadb")
        return std::make_unique<ESQLite3>(EngineErrorOfFile(SQLITE_NOTADB, path));
    if (kind == u"busy")
        return std::make_unique<ESQLite3>(SQLITE_BUSY, QStringLiteral("database is locked"));
    if (kind == u"locked")
        return std::make_unique<ESQLite3>(SQLITE_LOCKED, QStringLiteral("database table is locked"));
    if (kind == u"nomem")
        return std::make_unique<ESQLite3>(SQLITE_NOMEM);
    if (kind == u"savepoint")
        return std::make_unique<ESQLite3>(SQLITE_ERROR, QStringLiteral("no such savepoint: set_learned"));
    if (kind == u"rollback")
        return std::make_unique<ESQLite3>(SQLITE_ABORT_ROLLBACK, QStringLiteral("abort due to ROLLBACK"));
    if (kind == u"state")
        return std::make_unique<ESQLite3>(SqliteTexts::SDatabaseClosed);
    if (kind == u"fopen")
        return std::make_unique<EFOpenError>(QStringLiteral("Cannot open file ") + path);
    if (kind == u"stream")
        return std::make_unique<EStreamError>(QStringLiteral("Stream write error"));
    return std::make_unique<std::runtime_error>("something else");
}
