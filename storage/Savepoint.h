#pragma once

#include <QString>

class TSqliteDatabase;

// A savepoint that is rolled back unless released, so that a failed write leaves nothing
// half done. The name is a constant identifier of the caller's (it is part of the SQL
// text). Opening it opens a closed database, as any statement does.
class TSavepoint
{
public:
    TSavepoint(TSqliteDatabase &db, const char *name);
    // Rolls back and releases the savepoint unless Release ran; an error of the roll-back
    // is logged (the error that brought us here is the one the caller sees).
    ~TSavepoint();
    TSavepoint(const TSavepoint &) = delete;
    TSavepoint &operator=(const TSavepoint &) = delete;

    // Keeps what was written since the savepoint; errors pass to the caller.
    void Release();

private:
    TSqliteDatabase &FDb;
    QString FName;
    bool FReleased = false;
};
