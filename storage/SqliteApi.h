#pragma once

// Routines on raw engine handles, for code that keeps connections and statements of its own.

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

// Returns the code when its low byte is OK, ROW or DONE; otherwise raises ESQLite3 with the
// connection's error text (the code-only form when db is null).
int CheckSqliteCode(int code, sqlite3 *db = nullptr);

// Runs every statement of a constant UTF-8 SQL text on db (nothing when db is null): each is
// prepared, stepped until it yields no more rows and finalized; the first failure raises.
// Never splice outside values into the text: bind them on a prepared statement instead.
void ExecuteScript(sqlite3 *db, const QByteArray &sqlUtf8);

// Bind text to a 1-based parameter; an empty text binds a zero-length text, not NULL.
// The engine keeps its own copy. Return the engine's code.
int BindText8(sqlite3_stmt *stmt, int index, const QByteArray &utf8);
int BindText16(sqlite3_stmt *stmt, int index, const QString &text);

// Text of a 0-based result column; NULL reads empty.
QByteArray ColumnText8(sqlite3_stmt *stmt, int column);
QString ColumnText16(sqlite3_stmt *stmt, int column);

// Text conversions of the layer: standard UTF-8, every character kept (those outside the
// Basic Multilingual Plane as surrogate pairs); a broken sequence becomes U+FFFD.
QString Utf8ToUnicodeStr(const QByteArray &utf8);
QByteArray UnicodeToUtf8Str(const QString &text);
