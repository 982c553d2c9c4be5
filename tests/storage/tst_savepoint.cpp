// The savepoint guard and the import batch when a write fails inside a transaction. A
// full disk or an I/O error makes the engine roll the whole transaction back on its own
// (outer savepoints too): neither the guards' roll-back nor anything else may then throw
// "no such savepoint", and a release must tell its caller that the writes are lost. A
// failure the engine takes back alone (a file that cannot be written) leaves the
// transaction to the guard.

#include "support/FaultVfs.h"
#include "support/LogCapture.h"

#include "storage/SQLiteHandles.h"
#include "storage/Savepoint.h"
#include "storage/SqliteDatabase.h"
#include "storage/SqliteErrors.h"
#include "storage/SqliteStatement.h"
#include "storage/WriteBatch.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

class TestSavepoint : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    QString FPath;
    int FFiles = 0;

    // A plain database with two tables, each on a page of its own.
    void MakeDatabase()
    {
        FPath = FDir.filePath(QStringLiteral("test%1.db").arg(++FFiles));
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(FPath).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr),
                 SQLITE_OK);
        const SQLiteConnectionPtr plain(raw);
        QCOMPARE(sqlite3_exec(raw, "CREATE TABLE a (v INTEGER); CREATE TABLE b (v INTEGER);", nullptr, nullptr, nullptr),
                 SQLITE_OK);
    }

    static int Count(TSqliteDatabase &db, const char *table)
    {
        const auto statement = db.Prepare(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table));
        statement->Step();
        return statement->ColumnInt(0);
    }

    static void FailureData()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("engineRollsBack");
        QTest::newRow("disk full") << SQLITE_FULL << true;
        QTest::newRow("I/O error") << 0 << true;
        QTest::newRow("read-only") << SQLITE_READONLY << false;
    }

private slots:
    void initTestCase() { QCOMPARE(FaultVfs::MakeDefaultUnderCodec(), SQLITE_OK); }
    void cleanup() { FaultVfs::Disarm(); }

    // The second write of a transaction fails, inside a savepoint nested in another.
    void secondWriteFails_data() { FailureData(); }
    void secondWriteFails()
    {
        QFETCH(int, code);
        QFETCH(bool, engineRollsBack);
        MakeDatabase();
        TSqliteDatabase db;
        db.SetDatabaseName(FPath);
        TLogCapture log;
        {
            TSavepoint outer(db, "outer");
            db.Execute(QStringLiteral("INSERT INTO a VALUES (1)"));
            {
                TSavepoint inner(db, "inner");
                FaultVfs::Arm(1, false, code);
                QVERIFY_THROWS_EXCEPTION(ESQLite3, db.Execute(QStringLiteral("INSERT INTO b VALUES (1)")));
                QVERIFY(FaultVfs::Fired());
                QCOMPARE(inner.RolledBack(), engineRollsBack);
                QCOMPARE(outer.RolledBack(), engineRollsBack);
            } // the inner one's own roll-back
            if (engineRollsBack) {
                // A release never passes for a keep: the first write is gone.
                try {
                    outer.Release();
                    QFAIL("the release of a transaction the engine rolled back passed");
                } catch (const ESQLite3 &error) {
                    QCOMPARE(error.ErrorCode(), SQLITE_ABORT_ROLLBACK);
                    QVERIFY(IsWriteFault(DatabaseFaultOf(error)));
                }
            } else {
                outer.Release();
            }
        }
        QCOMPARE(Count(db, "a"), engineRollsBack ? 0 : 1);
        QCOMPARE(Count(db, "b"), 0);
        QVERIFY2(!log.Has(QStringLiteral("no such savepoint")), qPrintable(log.Messages().join(u'\n')));
        QVERIFY2(!log.Has(QStringLiteral("not rolled back")), qPrintable(log.Messages().join(u'\n')));
        // The connection is out of every transaction: the next write is a commit of its own.
        db.Execute(QStringLiteral("INSERT INTO b VALUES (2)"));
        QVERIFY(sqlite3_get_autocommit(db.Handle()) != 0);
        QCOMPARE(Count(db, "b"), 1);
    }

    // A disk that keeps refusing writes: the roll-back of a savepoint that began the
    // transaction cannot end in a release (a commit); the transaction goes whole and
    // never stays open to take the connection's later writes.
    void refusingDiskLeavesNoTransactionOpen_data() { FailureData(); }
    void refusingDiskLeavesNoTransactionOpen()
    {
        QFETCH(int, code);
        MakeDatabase();
        TSqliteDatabase db;
        db.SetDatabaseName(FPath);
        {
            TSavepoint savepoint(db, "only");
            db.Execute(QStringLiteral("INSERT INTO a VALUES (1)"));
            FaultVfs::Arm(1, true, code);
            QVERIFY_THROWS_EXCEPTION(ESQLite3, db.Execute(QStringLiteral("INSERT INTO b VALUES (1)")));
        }
        QVERIFY(sqlite3_get_autocommit(db.Handle()) != 0);
        FaultVfs::Disarm();
        db.Execute(QStringLiteral("INSERT INTO b VALUES (2)"));
        // Committed: another connection reads it.
        TSqliteDatabase other;
        other.SetDatabaseName(FPath);
        QCOMPARE(Count(other, "a"), 0);
        QCOMPARE(Count(other, "b"), 1);
    }

    // An import batch whose transaction the engine rolled back: its commit says so (the
    // rows since the last commit are lost), once.
    void batchRolledBackByTheEngine_data() { FailureData(); }
    void batchRolledBackByTheEngine()
    {
        QFETCH(int, code);
        QFETCH(bool, engineRollsBack);
        MakeDatabase();
        TSqliteDatabase db;
        db.SetDatabaseName(FPath);
        TWriteBatch batch;
        batch.Add(db);
        batch.Begin();
        db.Execute(QStringLiteral("INSERT INTO a VALUES (1)"));
        FaultVfs::Arm(1, false, code);
        QVERIFY_THROWS_EXCEPTION(ESQLite3, db.Execute(QStringLiteral("INSERT INTO b VALUES (1)")));
        if (engineRollsBack) {
            try {
                batch.Commit();
                QFAIL("the commit of a batch the engine rolled back passed");
            } catch (const ESQLite3 &error) {
                QCOMPARE(error.ErrorCode(), SQLITE_ABORT_ROLLBACK);
            }
        } else {
            batch.Commit();
        }
        QVERIFY(!batch.IsOpen());
        batch.Commit(); // nothing left to commit
        QCOMPARE(Count(db, "a"), engineRollsBack ? 0 : 1);
    }
};

QTEST_GUILESS_MAIN(TestSavepoint)
#include "tst_savepoint.moc"
