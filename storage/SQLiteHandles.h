#pragma once

// Owning handles for the SQLite engine's objects.

#include <sqlite3.h>

#include <memory>

struct SQLiteConnectionCloser
{
    // close_v2: a connection with statements or blob handles still alive becomes a zombie
    // that the engine frees when the last of them goes, so nothing is left dangling.
    void operator()(sqlite3 *db) const noexcept { sqlite3_close_v2(db); }
};

struct SQLiteStatementFinalizer
{
    void operator()(sqlite3_stmt *stmt) const noexcept { sqlite3_finalize(stmt); }
};

struct SQLiteBlobCloser
{
    void operator()(sqlite3_blob *blob) const noexcept { sqlite3_blob_close(blob); }
};

using SQLiteConnectionPtr = std::unique_ptr<sqlite3, SQLiteConnectionCloser>;
using SQLiteStatementPtr = std::unique_ptr<sqlite3_stmt, SQLiteStatementFinalizer>;
using SQLiteBlobPtr = std::unique_ptr<sqlite3_blob, SQLiteBlobCloser>;
