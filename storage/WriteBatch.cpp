#include "storage/WriteBatch.h"

#include "base/Log.h"
#include "storage/SqliteDatabase.h"
#include "storage/SqliteErrors.h"
#include "storage/SqliteStatement.h"

#include <sqlite3.h>

#include <exception>

TWriteBatch::~TWriteBatch()
{
    try {
        Commit();
    } catch (...) {
        LogCaughtException("import batch not committed");
    }
}

void TWriteBatch::Add(TSqliteDatabase &db)
{
    if (!FDatabases.contains(&db))
        FDatabases.append(&db);
}

void TWriteBatch::Begin()
{
    for (TSqliteDatabase *db : std::as_const(FDatabases)) {
        if (FBegun.contains(db))
            continue;
        // Prepared rather than executed, so that a closed database opens as for any statement.
        const auto statement = db->Prepare(QStringLiteral("SAVEPOINT import_batch"));
        // A database already inside a transaction of someone else's keeps it.
        const bool outer = sqlite3_get_autocommit(db->Handle()) != 0;
        if (!outer)
            continue;
        statement->Step();
        FBegun.append(db);
    }
}

void TWriteBatch::Commit()
{
    std::exception_ptr first;
    const QList<TSqliteDatabase *> begun = FBegun;
    for (TSqliteDatabase *db : begun) {
        if (db->GetConnected() && sqlite3_get_autocommit(db->Handle()) != 0) {
            // The engine rolled the batch back (a full disk, an I/O error): its writes are
            // lost, and the caller must know.
            FBegun.removeOne(db);
            if (!first)
                first = std::make_exception_ptr(
                    ESQLite3(SQLITE_ABORT_ROLLBACK, QStringLiteral("%1: the import batch was rolled back")
                                                        .arg(QString::fromUtf8(sqlite3_errstr(SQLITE_ABORT_ROLLBACK)))));
            continue;
        }
        try {
            if (db->GetConnected())
                db->Execute(QStringLiteral("RELEASE import_batch"));
            FBegun.removeOne(db);
        } catch (...) {
            // Kept for the next commit (a busy file may be free then).
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}
