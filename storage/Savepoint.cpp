#include "storage/Savepoint.h"

#include "base/Log.h"
#include "storage/SqliteDatabase.h"
#include "storage/SqliteErrors.h"
#include "storage/SqliteStatement.h"

#include <sqlite3.h>

namespace {

bool InTransaction(const TSqliteDatabase &db)
{
    return db.Handle() && sqlite3_get_autocommit(db.Handle()) == 0;
}

} // namespace

TSavepoint::TSavepoint(TSqliteDatabase &db, const char *name) : FDb(db), FName(QString::fromLatin1(name))
{
    // Prepared rather than executed, so that a closed database opens as for any statement.
    const auto statement = FDb.Prepare(QStringLiteral("SAVEPOINT ") + FName);
    FBeganTransaction = !InTransaction(FDb);
    statement->Step();
}

TSavepoint::~TSavepoint()
{
    if (FReleased || RolledBack())
        return;
    try {
        FDb.Execute(QStringLiteral("ROLLBACK TO ") + FName + QStringLiteral("; RELEASE ") + FName);
        return;
    } catch (...) {
        if (!FBeganTransaction || !InTransaction(FDb)) {
            LogCaughtException("savepoint not rolled back");
            return;
        }
    }
    // The release of a transaction of its own is a commit, which a disk that refuses
    // writes refuses too: the transaction goes whole instead, or it would stay open and
    // take every later write of the connection, never to be committed.
    try {
        FDb.Execute(QStringLiteral("ROLLBACK"));
    } catch (...) {
        LogCaughtException("transaction not rolled back");
    }
}

bool TSavepoint::RolledBack() const
{
    // While the savepoint stands the connection is inside a transaction; back in
    // autocommit mode, the engine has ended that transaction with a roll-back.
    return !InTransaction(FDb);
}

void TSavepoint::Release()
{
    if (RolledBack())
        throw ESQLite3(SQLITE_ABORT_ROLLBACK,
                       QStringLiteral("%1: the transaction was rolled back (savepoint %2)")
                           .arg(QString::fromUtf8(sqlite3_errstr(SQLITE_ABORT_ROLLBACK)), FName));
    // Stepped, so that a reader of another connection that holds the file for a
    // moment is waited for as for any write, instead of failing the commit.
    FDb.Prepare(QStringLiteral("RELEASE ") + FName)->Step();
    FReleased = true;
}
