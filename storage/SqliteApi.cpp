#include "storage/SqliteApi.h"

#include "storage/SQLiteHandles.h"
#include "storage/SqliteErrors.h"

#include <climits>

int CheckSqliteCode(int code, sqlite3 *db)
{
    switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return code;
    default:
        if (db)
            throw ESQLite3(code, db);
        throw ESQLite3(code);
    }
}

void ExecuteScript(sqlite3 *db, const QByteArray &sqlUtf8)
{
    if (!db)
        return;
    const char *next = sqlUtf8.constData();
    const char *const end = next + sqlUtf8.size();
    while (next < end) {
        sqlite3_stmt *raw = nullptr;
        const char *tail = nullptr;
        CheckSqliteCode(sqlite3_prepare_v2(db, next, int(end - next), &raw, &tail), db);
        SQLiteStatementPtr stmt(raw);
        // The engine reads the text up to a NUL character; when it took nothing, the rest
        // holds no statement and the script ends.
        next = tail && tail > next ? tail : end;
        if (!stmt)
            continue; // blank text or a comment
        int code;
        do
            code = sqlite3_step(stmt.get());
        while (code == SQLITE_ROW);
        const int finalCode = sqlite3_finalize(stmt.release());
        if ((code == SQLITE_OK || code == SQLITE_ERROR) && finalCode != SQLITE_OK)
            code = finalCode;
        CheckSqliteCode(code, db);
    }
}

int BindText8(sqlite3_stmt *stmt, int index, const QByteArray &utf8)
{
    static const char empty = 0;
    if (utf8.size() > INT_MAX)
        return SQLITE_TOOBIG;
    // A non-null pointer with length 0 binds a zero-length text rather than NULL.
    const char *data = utf8.isEmpty() ? &empty : utf8.constData();
    return sqlite3_bind_text(stmt, index, data, int(utf8.size()), SQLITE_TRANSIENT);
}

int BindText16(sqlite3_stmt *stmt, int index, const QString &text)
{
    static const char16_t empty = 0;
    if (text.size() > INT_MAX / 2)
        return SQLITE_TOOBIG;
    const void *data = text.isEmpty() ? static_cast<const void *>(&empty) : text.utf16();
    return sqlite3_bind_text16(stmt, index, data, int(text.size() * 2), SQLITE_TRANSIENT);
}

QByteArray ColumnText8(sqlite3_stmt *stmt, int column)
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    const int bytes = sqlite3_column_bytes(stmt, column);
    return data ? QByteArray(data, bytes) : QByteArray();
}

QString ColumnText16(sqlite3_stmt *stmt, int column)
{
    const auto *data = static_cast<const char16_t *>(sqlite3_column_text16(stmt, column));
    const int bytes = sqlite3_column_bytes16(stmt, column);
    return data ? QString::fromUtf16(data, bytes / 2) : QString();
}

QString Utf8ToUnicodeStr(const QByteArray &utf8)
{
    return QString::fromUtf8(utf8);
}

QByteArray UnicodeToUtf8Str(const QString &text)
{
    return text.toUtf8();
}
