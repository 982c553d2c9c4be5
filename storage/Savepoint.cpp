#include "storage/Savepoint.h"

#include "base/Log.h"
#include "storage/SqliteDatabase.h"
#include "storage/SqliteStatement.h"

TSavepoint::TSavepoint(TSqliteDatabase &db, const char *name) : FDb(db), FName(QString::fromLatin1(name))
{
    // Prepared rather than executed, so that a closed database opens as for any statement.
    FDb.Prepare(QStringLiteral("SAVEPOINT ") + FName)->Step();
}

TSavepoint::~TSavepoint()
{
    if (FReleased)
        return;
    try {
        FDb.Execute(QStringLiteral("ROLLBACK TO ") + FName + QStringLiteral("; RELEASE ") + FName);
    } catch (...) {
        LogCaughtException("savepoint not rolled back");
    }
}

void TSavepoint::Release()
{
    // Stepped, so that a reader of another connection that holds the file for a
    // moment is waited for as for any write, instead of failing the commit.
    FDb.Prepare(QStringLiteral("RELEASE ") + FName)->Step();
    FReleased = true;
}
