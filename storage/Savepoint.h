#pragma once

#include <QString>

class TSqliteDatabase;

// A savepoint that is rolled back unless released, so that a failed write leaves nothing
// half done. The name is a constant identifier of the caller's (it is part of the SQL
// text). Opening it opens a closed database, as any statement does.
//
// A full disk, an I/O error, a lack of memory or a busy file can make the engine roll the
// whole transaction back on its own, outer savepoints and all; the connection is then
// back in autocommit mode. Such a savepoint is known as rolled back: nothing written since
// the transaction began is kept, its own roll-back has nothing left to do, and a release
// fails (the caller learns that its writes are lost).
class TSavepoint
{
public:
    TSavepoint(TSqliteDatabase &db, const char *name);
    // Rolls back and releases the savepoint unless Release ran or the engine rolled the
    // transaction back already; an error of the roll-back is logged (the error that
    // brought us here is the one the caller sees). A transaction that this savepoint
    // began and that is still open then is rolled back whole, so that it never stays.
    ~TSavepoint();
    TSavepoint(const TSavepoint &) = delete;
    TSavepoint &operator=(const TSavepoint &) = delete;

    // Keeps what was written since the savepoint; errors pass to the caller. After the
    // engine rolled the transaction back it throws ESQLite3 with SQLITE_ABORT_ROLLBACK.
    void Release();
    // The engine rolled back the transaction this savepoint belongs to (or its connection
    // was closed): nothing written in it is kept.
    bool RolledBack() const;

private:
    TSqliteDatabase &FDb;
    QString FName;
    bool FBeganTransaction = false; // the connection was in autocommit mode before it
    bool FReleased = false;
};
