// The database layer over the SQLite engine: connections, statements, blob streams, errors.

#include "storage/PageCodec.h"
#include "storage/SqliteApi.h"
#include "storage/SqliteBlobStream.h"
#include "storage/SqliteDatabase.h"
#include "storage/SqliteErrors.h"
#include "storage/SqliteStatement.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// Runs f and hands back the exception of type E it raised, if any.
template<class E, class F>
std::optional<E> Raised(F &&f)
{
    try {
        f();
    } catch (const E &e) {
        return e;
    }
    return std::nullopt;
}

// Creates a database file through the layer (which opens only existing files): an empty
// file is a new database, encrypted when a password is given.
void CreateDatabase(const QString &path, const QByteArray &sql, const QByteArray &password)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    TSqliteDatabase db;
    db.SetDatabaseName(path);
    db.SetPassword(password);
    db.Open();
    db.ExecuteUtf8(sql);
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString QueryText(TSqliteDatabase &db, const QString &sql)
{
    auto statement = db.Prepare(sql);
    return statement->Step() == SQLITE_ROW ? statement->ColumnString(0) : QString();
}

// Reads every row of a query; the error it raised, or nothing.
std::optional<ESQLite3> ScanAll(TSqliteDatabase &db, const QString &sql)
{
    return Raised<ESQLite3>([&] {
        auto statement = db.Prepare(sql);
        while (statement->Step() == SQLITE_ROW) {
        }
    });
}

// Records the notifications and hands out its own statement class.
class TRecordingDatabase : public TSqliteDatabase
{
public:
    QStringList Calls;
    mutable int StatementsMade = 0;

protected:
    std::unique_ptr<TSqliteStatement> StatementClass() const override
    {
        ++StatementsMade;
        return TSqliteDatabase::StatementClass();
    }
    void DoBeforeConnect() override { Calls << "BeforeConnect"; }
    void DoInitDatabase() override { Calls << "InitDatabase"; }
    void DoAfterConnect() override { Calls << "AfterConnect"; }
    void DoBeforeDisconnect() override { Calls << "BeforeDisconnect"; }
    void DoAfterDisconnect() override { Calls << "AfterDisconnect"; }
};

} // namespace

class TestSqliteDatabase : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;
    int FFileNo = 0;

    // A fresh database file holding table t(id INTEGER PRIMARY KEY, a, b), pages of 1024 bytes.
    QString NewDatabase(const QByteArray &extraSql = {}, const QByteArray &password = {})
    {
        const QString path = FDir.filePath(QStringLiteral("db%1.sqlite").arg(++FFileNo));
        CreateDatabase(path, "PRAGMA page_size=1024; CREATE TABLE t(id INTEGER PRIMARY KEY, a, b);" + extraSql, password);
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(FDir.isValid()); }
    void cleanup() { SetSQLite3BusySleep({}); }

    void errorFormats()
    {
        const ESQLite3 withText(19, QStringLiteral("UNIQUE constraint failed: t.id"));
        QCOMPARE(withText.Message(), QStringLiteral("SQLite Error 19 - UNIQUE constraint failed: t.id"));
        QCOMPARE(withText.ErrorCode(), 19);
        QCOMPARE(withText.ErrorMessage(), QStringLiteral("UNIQUE constraint failed: t.id"));

        const ESQLite3 codeOnly(14);
        QCOMPARE(codeOnly.Message(), QStringLiteral("SQLite Error 14"));
        QCOMPARE(codeOnly.ErrorCode(), 14);
        QVERIFY(codeOnly.ErrorMessage().isEmpty());

        const ESQLite3 state(SqliteTexts::SDatabaseClosed);
        QCOMPARE(state.Message(), QStringLiteral("Cannot perform this operation on a closed database"));
        QCOMPARE(state.ErrorCode(), 0);

        // A text with place-holder signs is kept as it is.
        QCOMPARE(ESQLite3(1, QStringLiteral("%1 %2 100%")).Message(),
                 QStringLiteral("SQLite Error 1 - %1 %2 100%"));
    }

    void openMissingFileRaisesAndCreatesNothing()
    {
        TSqliteDatabase db;
        const QString path = FDir.filePath(QStringLiteral("missing.sqlite"));
        db.SetDatabaseName(path);
        const auto error = Raised<EFOpenError>([&] { db.Open(); });
        QVERIFY(error);
        QCOMPARE(error->Message(), QStringLiteral("Cannot open file %1").arg(QFileInfo(path).absoluteFilePath()));
        QVERIFY(!db.GetConnected());
        QVERIFY(!QFile::exists(path));
    }

    void invalidDatabaseName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("blank") << QStringLiteral(" ");
        QTest::newRow("controls") << QStringLiteral("\t\r\n \x01");
    }
    void invalidDatabaseName()
    {
        QFETCH(QString, name);
        TSqliteDatabase db;
        db.SetDatabaseName(name);
        const auto error = Raised<ESQLite3>([&] { db.Open(); });
        QVERIFY(error);
        QCOMPARE(error->Message(), QStringLiteral("Invalid DatabaseName"));
        QVERIFY(!db.GetConnected());
    }

    void openCloseAndState()
    {
        TRecordingDatabase db;
        db.SetDatabaseName(NewDatabase());
        db.SetConnected(true);
        db.SetConnected(true); // no second open
        QVERIFY(db.GetConnected());
        QVERIFY(db.Handle());
        QCOMPARE(Raised<ESQLite3>([&] { db.SetDatabaseName(QStringLiteral("other")); })->Message(),
                 QStringLiteral("Cannot perform this operation on an open database"));
        // Temporary tables and sorts never reach the disk.
        QCOMPARE(QueryText(db, QStringLiteral("PRAGMA temp_store")), QStringLiteral("2"));
        QCOMPARE(db.StatementsMade, 1);
        db.Close();
        db.Close();
        QVERIFY(!db.GetConnected());
        QCOMPARE(db.Calls, QStringList({"BeforeConnect", "InitDatabase", "AfterConnect",
                                        "BeforeDisconnect", "AfterDisconnect"}));
        QVERIFY(db.SQLiteVersion().startsWith(QLatin1String("3.")));
    }

    void operationsOnClosedDatabase_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("Execute") << 0;
        QTest::newRow("ExecuteUtf8") << 1;
        QTest::newRow("LastInsertRowID") << 2;
        QTest::newRow("TotalChanges") << 3;
    }
    void operationsOnClosedDatabase()
    {
        QFETCH(int, operation);
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase());
        const auto error = Raised<ESQLite3>([&] {
            switch (operation) {
            case 0: db.Execute(QStringLiteral("DELETE FROM t")); break;
            case 1: db.ExecuteUtf8("DELETE FROM t"); break;
            case 2: db.LastInsertRowID(); break;
            case 3: db.TotalChanges(); break;
            }
        });
        QVERIFY(error);
        QCOMPARE(error->Message(), QStringLiteral("Cannot perform this operation on a closed database"));
        QCOMPARE(error->ErrorCode(), 0);
    }

    void prepareOpensClosedDatabase()
    {
        TRecordingDatabase db;
        db.SetDatabaseName(NewDatabase());
        auto statement = db.Prepare(QStringLiteral("SELECT 1"));
        QVERIFY(db.GetConnected());
        QCOMPARE(db.Calls.first(), QStringLiteral("BeforeConnect"));
        QCOMPARE(statement->Step(), SQLITE_ROW);
        QCOMPARE(statement->ColumnInt(0), 1);
        QCOMPARE(statement->Step(), SQLITE_DONE);
    }

    void textRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("codePoints");
        QTest::newRow("ascii") << QStringLiteral("hello") << 5;
        QTest::newRow("vietnamese") << QStringLiteral("Tiếng Việt: Đã nhớ, Chưa nhớ, Học nữa") << 37;
        QTest::newRow("outside BMP") << QStringLiteral("a😀𝄞b") << 4;
        QTest::newRow("combining") << QStringLiteral("e\u0301") << 2;
        QTest::newRow("quote and NUL-free control") << QStringLiteral("it's \"x\"\t;") << 10;
    }
    void textRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, codePoints);
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase());
        db.Open();
        {
            auto insert = db.Prepare(QStringLiteral("INSERT INTO t(id, a, b) VALUES (?, ?, ?)"));
            insert->BindInt(1, 1);
            insert->BindString(2, text);
            insert->BindUtf8(3, text.toUtf8());
            QCOMPARE(insert->Step(), SQLITE_DONE);
        }
        auto select = db.Prepare(QStringLiteral("SELECT a, b, length(a), hex(a), a = b FROM t WHERE id = 1"));
        QCOMPARE(select->Step(), SQLITE_ROW);
        QCOMPARE(select->ColumnString(0), text);
        QCOMPARE(select->ColumnString(1), text);
        QCOMPARE(select->ColumnUtf8(0), text.toUtf8());
        QCOMPARE(select->ColumnInt(2), codePoints); // stored as real UTF-8, one character each
        QCOMPARE(select->ColumnUtf8(3), text.toUtf8().toHex().toUpper());
        QCOMPARE(select->ColumnInt(4), 1);
        QCOMPARE(Utf8ToUnicodeStr(UnicodeToUtf8Str(text)), text);
    }

    void emptyTextIsNotNull()
    {
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase());
        auto insert = db.Prepare(QStringLiteral("INSERT INTO t(a, b) VALUES (?, ?)"));
        insert->BindString(1, QString());
        insert->BindUtf8(2, QByteArray());
        QCOMPARE(insert->Step(), SQLITE_DONE);
        QCOMPARE(QueryText(db, QStringLiteral("SELECT count(*) FROM t WHERE a IS NULL OR b IS NULL")), QStringLiteral("0"));
        QCOMPARE(QueryText(db, QStringLiteral("SELECT typeof(a) || typeof(b) || length(a) || length(b) FROM t")),
                 QStringLiteral("texttext00"));
    }

    void nullsAndIntegers()
    {
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase());
        auto insert = db.Prepare(QStringLiteral("INSERT INTO t(id, a, b) VALUES (?, ?, NULL)"));
        insert->BindInt64(1, Q_INT64_C(5000000000));
        insert->BindInt(2, -2147483647 - 1);
        QCOMPARE(insert->Step(), SQLITE_DONE);
        QCOMPARE(db.LastInsertRowID(), Q_INT64_C(5000000000));
        QCOMPARE(db.TotalChanges(), 1);
        auto select = db.Prepare(QStringLiteral("SELECT a, b, id FROM t"));
        QCOMPARE(select->Step(), SQLITE_ROW);
        QCOMPARE(select->ColumnInt(0), -2147483647 - 1);
        QCOMPARE(select->ColumnInt(1), 0);
        QVERIFY(select->ColumnString(1).isEmpty());
        QVERIFY(select->ColumnUtf8(1).isEmpty());
        QCOMPARE(QueryText(db, QStringLiteral("SELECT id FROM t")), QStringLiteral("5000000000"));
    }

    void bindOutOfRangeRaises_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("zero") << 0;
        QTest::newRow("past the last") << 3;
    }
    void bindOutOfRangeRaises()
    {
        QFETCH(int, index);
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase());
        auto insert = db.Prepare(QStringLiteral("INSERT INTO t(a, b) VALUES (?, ?)"));
        const std::function<void()> binds[] = {
            [&] { insert->BindInt(index, 1); },
            [&] { insert->BindInt64(index, 1); },
            [&] { insert->BindUtf8(index, "x"); },
            [&] { insert->BindString(index, QStringLiteral("x")); },
            [&] { insert->BindZeroBlob(index, 4); },
            [&] { insert->BindNull(index); },
            [&] { insert->BindDouble(index, 0.5); },
        };
        for (const auto &bind : binds) {
            const auto error = Raised<ESQLite3>(bind);
            QVERIFY(error);
            QCOMPARE(error->ErrorCode(), SQLITE_RANGE);
            QCOMPARE(error->Message(), QStringLiteral("SQLite Error 25 - column index out of range"));
        }
    }

    // How BindValues hands each kind of value to the engine: type and text as stored.
    void bindValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored");

        QTest::newRow("no value") << QVariant() << "null:";
        QTest::newRow("nullptr") << QVariant::fromValue(nullptr) << "null:";
        QTest::newRow("bool") << QVariant(false) << "integer:0";
        QTest::newRow("byte") << QVariant::fromValue(quint8(200)) << "integer:200";
        QTest::newRow("signed byte") << QVariant::fromValue(qint8(-5)) << "integer:-5";
        QTest::newRow("short") << QVariant::fromValue(short(-300)) << "integer:-300";
        QTest::newRow("unsigned") << QVariant(4000000000u) << "integer:4000000000";
        QTest::newRow("64-bit") << QVariant(Q_INT64_C(-5000000000)) << "integer:-5000000000";
        QTest::newRow("unsigned 64-bit") << QVariant(Q_UINT64_C(5000000000)) << "integer:5000000000";
        QTest::newRow("float") << QVariant(0.25f) << "real:0.25";
        QTest::newRow("double") << QVariant(-2.5) << "real:-2.5";
        QTest::newRow("utf-8 bytes") << QVariant(QByteArray("đ")) << "text:đ";
        QTest::newRow("null text") << QVariant(QString()) << "text:";
        QTest::newRow("text") << QVariant(QStringLiteral("a'b")) << "text:a'b";
        QTest::newRow("null date") << QVariant(QDate()) << "text:";
        QTest::newRow("date") << QVariant(QDate(2024, 3, 15)) << "text:2024-03-15";
    }
    void bindValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, stored);

        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase());
        auto statement = db.PrepareBound(QStringLiteral("SELECT typeof(?1) || ':' || coalesce(?1, '')"), {value});
        QCOMPARE(statement->Step(), SQLITE_ROW);
        QCOMPARE(statement->ColumnString(0), stored);
    }

    // A statement reset runs again with the values it holds; ExecuteBound steps to the end.
    void resetKeepsBindings()
    {
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase());
        auto insert = db.PrepareBound(QStringLiteral("INSERT INTO t(a, b) VALUES (?, ?)"), {7, QVariant()});
        QCOMPARE(insert->Step(), SQLITE_DONE);
        insert->Reset();
        QCOMPARE(insert->Step(), SQLITE_DONE);
        insert->Reset();
        insert->BindDouble(2, 1.5);
        QCOMPARE(insert->Step(), SQLITE_DONE);
        db.ExecuteBound(QStringLiteral("UPDATE t SET a = a + ? WHERE id = ?"), {1, 3});
        QCOMPARE(QueryText(db, QStringLiteral("SELECT group_concat(v, ' ') FROM "
                                         "(SELECT a || '/' || coalesce(b, 'null') AS v FROM t ORDER BY id)")),
                 QStringLiteral("7/null 7/null 8/1.5"));
    }

    void statementStateErrors()
    {
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase());
        TSqliteStatement orphan;
        QCOMPARE(Raised<ESQLite3>([&] { orphan.Open(); })->Message(), QStringLiteral("Missing dabatase"));

        const std::function<void(TSqliteStatement &)> closedOps[] = {
            [](TSqliteStatement &s) { s.Step(); },
            [](TSqliteStatement &s) { s.BindInt(1, 1); },
            [](TSqliteStatement &s) { s.BindString(1, QString()); },
            [](TSqliteStatement &s) { s.BindNull(1); },
            [](TSqliteStatement &s) { s.Reset(); },
            [](TSqliteStatement &s) { s.ColumnInt(0); },
            [](TSqliteStatement &s) { s.ColumnString(0); },
            [](TSqliteStatement &s) { s.ColumnUtf8(0); },
        };
        for (const auto &op : closedOps)
            QCOMPARE(Raised<ESQLite3>([&] { op(orphan); })->Message(),
                     QStringLiteral("Cannot perform this operation on a closed statement"));

        auto statement = db.Prepare(QStringLiteral("SELECT 1"));
        QCOMPARE(Raised<ESQLite3>([&] { statement->SetSQL("SELECT 2"); })->Message(),
                 QStringLiteral("Cannot perform this operation on an open statement"));
        TSqliteDatabase other;
        QCOMPARE(Raised<ESQLite3>([&] { statement->SetDatabase(&other); })->Message(),
                 QStringLiteral("Cannot perform this operation on an open statement"));
        // Closed, it may move and take a new text.
        statement->Close();
        statement->SetSQL("SELECT 2");
        statement->Open();
        QCOMPARE(statement->Step(), SQLITE_ROW);
        QCOMPARE(statement->ColumnInt(0), 2);
    }

    void prepareErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("Empty SQL Statement");
        QTest::newRow("comment") << QStringLiteral("-- nothing") << QStringLiteral("Empty SQL Statement");
        QTest::newRow("syntax") << QStringLiteral("SELEC 1") << QStringLiteral("SQLite Error 1 - near \"SELEC\": syntax error");
        QTest::newRow("no table") << QStringLiteral("SELECT * FROM nodes") << QStringLiteral("SQLite Error 1 - no such table: nodes");
    }
    void prepareErrors()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase());
        const auto error = Raised<ESQLite3>([&] { db.Prepare(sql); });
        QVERIFY(error);
        QCOMPARE(error->Message(), message);
    }

    void stepErrorRaises()
    {
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase("INSERT INTO t(id) VALUES (1);"));
        auto insert = db.Prepare(QStringLiteral("INSERT INTO t(id) VALUES (1)"));
        const auto error = Raised<ESQLite3>([&] { insert->Step(); });
        QVERIFY(error);
        QCOMPARE(error->Message(), QStringLiteral("SQLite Error 19 - UNIQUE constraint failed: t.id"));
    }

    void executeRunsStatementsInTurn_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("message");
        QTest::newRow("all") << QStringLiteral("INSERT INTO t(id) VALUES (1); -- one\n ; INSERT INTO t(id) VALUES (2);  ")
                             << QStringLiteral("1,2") << QString();
        QTest::newRow("second fails") << QStringLiteral("INSERT INTO t(id) VALUES (1); INSERT INTO t(id) VALUES (1); INSERT INTO t(id) VALUES (3)")
                                      << QStringLiteral("1") << QStringLiteral("SQLite Error 19 - UNIQUE constraint failed: t.id");
        QTest::newRow("first fails") << QStringLiteral("INSERT INTO nowhere VALUES (1); INSERT INTO t(id) VALUES (2)")
                                     << QString() << QStringLiteral("SQLite Error 1 - no such table: nowhere");
        QTest::newRow("rows not read") << QStringLiteral("SELECT * FROM t; INSERT INTO t(id) VALUES (4)")
                                       << QStringLiteral("4") << QString();
        QTest::newRow("a NUL ends the text") << QStringLiteral("INSERT INTO t(id) VALUES (5);") + QChar(0)
                                                    + QStringLiteral("INSERT INTO t(id) VALUES (6);")
                                             << QStringLiteral("5") << QString();
    }
    void executeRunsStatementsInTurn()
    {
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        QFETCH(QString, message);
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase());
        db.Open();
        const auto error = Raised<ESQLite3>([&] { db.Execute(sql); });
        QCOMPARE(error ? error->Message() : QString(), message);
        QCOMPARE(QueryText(db, QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM t ORDER BY id)")), rows);
    }

    void closeKeepsStatementsForReopen()
    {
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase("INSERT INTO t(id) VALUES (7);"));
        auto first = db.Prepare(QStringLiteral("SELECT id FROM t"));
        auto second = db.Prepare(QStringLiteral("SELECT count(*) FROM t"));
        db.Close();
        QVERIFY(!first->Active());
        QVERIFY(!second->Active());
        QCOMPARE(first->Database(), &db);
        first->Open(); // opens the database again and prepares the same text
        QVERIFY(db.GetConnected());
        QCOMPARE(first->Step(), SQLITE_ROW);
        QCOMPARE(first->ColumnInt(0), 7);
    }

    // Statements kept for a run of uses: compiled once, clean for every use, finalized
    // when the scope ends or the connection closes.
    void keptStatementsServeManyUses()
    {
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase("INSERT INTO t(id, a) VALUES (1, 'x'), (2, 'y');"));
        const QString insert = QStringLiteral("INSERT INTO t(id, a) VALUES (?, ?)");
        const QString select = QStringLiteral("SELECT a FROM t WHERE id = ?");
        const auto runs = [&](const QString &sql) {
            // How often the statement behind the next use of the text has been run.
            const TSqliteDatabase::TStatementUse use = db.UseStatement(sql);
            return sqlite3_stmt_status(use->Handle(), SQLITE_STMTSTATUS_RUN, 0);
        };
        {
            const TKeptStatements kept(db);
            for (int id = 10; id < 13; ++id)
                db.ExecuteBound(insert, {id, QStringLiteral("v%1").arg(id)});
            QCOMPARE(runs(insert), 3); // one statement served the three inserts

            {
                // A value bound in one use is not there in the next.
                const TSqliteDatabase::TStatementUse bound = db.UseStatement(insert);
                bound->BindInt(1, 20);
                bound->BindString(2, QStringLiteral("bound"));
            }
            db.ExecuteBound(insert, {21});
            QCOMPARE(QueryText(db, QStringLiteral("SELECT quote(a) FROM t WHERE id = 21")), QStringLiteral("NULL"));
            QCOMPARE(QueryText(db, QStringLiteral("SELECT count(*) FROM t WHERE id = 20")), QStringLiteral("0"));

            // The same text used again while a use of it reads rows: a statement of its own.
            {
                const TSqliteDatabase::TStatementUse outer = db.UseStatement(select);
                outer->BindInt(1, 1);
                QCOMPARE(outer->Step(), SQLITE_ROW);
                {
                    const TSqliteDatabase::TStatementUse inner = db.UseStatement(select);
                    inner->BindInt(1, 2);
                    QCOMPARE(inner->Step(), SQLITE_ROW);
                    QCOMPARE(inner->ColumnString(0), QStringLiteral("y"));
                }
                QCOMPARE(outer->ColumnString(0), QStringLiteral("x"));
            }

            // A failed use leaves nothing running: the transaction commits.
            db.Execute(QStringLiteral("BEGIN"));
            db.ExecuteBound(insert, {30, QStringLiteral("kept")});
            QVERIFY(Raised<ESQLite3>([&] { db.ExecuteBound(insert, {30, QStringLiteral("again")}); }));
            db.Execute(QStringLiteral("COMMIT"));
            QCOMPARE(QueryText(db, QStringLiteral("SELECT a FROM t WHERE id = 30")), QStringLiteral("kept"));

            // Closing the connection ends the kept statements; the next use prepares anew.
            db.Close();
            db.ExecuteBound(insert, {31, QStringLiteral("reopened")});
            QCOMPARE(runs(insert), 1);
            QCOMPARE(QueryText(db, QStringLiteral("SELECT a FROM t WHERE id = 31")), QStringLiteral("reopened"));
        }
        // The scope's end finalized them: nothing of it is left on the connection.
        QVERIFY(!sqlite3_next_stmt(db.Handle(), nullptr));
        db.ExecuteBound(insert, {40, QStringLiteral("plain")});
        QCOMPARE(runs(insert), 0); // not kept: every use prepares its own
        QVERIFY(!sqlite3_next_stmt(db.Handle(), nullptr));
    }

    void statementOutlivesDatabase()
    {
        auto db = std::make_unique<TSqliteDatabase>();
        db->SetDatabaseName(NewDatabase("INSERT INTO t(id) VALUES (1), (2);"));
        auto midway = db->Prepare(QStringLiteral("SELECT id FROM t"));
        QCOMPARE(midway->Step(), SQLITE_ROW);
        auto closed = db->Prepare(QStringLiteral("SELECT 1"));
        closed->Close();
        db.reset();
        for (TSqliteStatement *statement : {midway.get(), closed.get()}) {
            QVERIFY(!statement->Active());
            QVERIFY(!statement->Database());
            QCOMPARE(Raised<ESQLite3>([&] { statement->Step(); })->Message(),
                     QStringLiteral("Cannot perform this operation on a closed statement"));
            QCOMPARE(Raised<ESQLite3>([&] { statement->Open(); })->Message(), QStringLiteral("Missing dabatase"));
        }
        midway.reset(); // must not touch the freed database (the sanitizers watch)
        closed.reset();
    }

    void statementMovesBetweenDatabases()
    {
        auto first = std::make_unique<TSqliteDatabase>();
        TSqliteDatabase second;
        first->SetDatabaseName(NewDatabase());
        second.SetDatabaseName(NewDatabase("INSERT INTO t(id) VALUES (9);"));
        auto statement = first->Prepare(QStringLiteral("SELECT count(*) FROM t"));
        statement->Close();
        statement->SetDatabase(&second);
        first.reset(); // the statement is no longer the first's
        QCOMPARE(statement->Database(), &second);
        statement->Open();
        QCOMPARE(statement->Step(), SQLITE_ROW);
        QCOMPARE(statement->ColumnInt(0), 1);
    }

    // A statement waits for a file that another connection holds in rounds of 10 ms,
    // for as long as its connection's wait (2 s unless set): far longer than a step of
    // the word corrections holds the file, so the program's own writes get in.
    void busyRetry_data()
    {
        QTest::addColumn<int>("waitMs");       // the connection's wait; -1 the default
        QTest::addColumn<int>("releaseAfter"); // sleeps before the other connection lets go; -1 never
        QTest::addColumn<int>("sleeps");
        QTest::addColumn<int>("errorCode");
        QTest::newRow("gives up after 2 s of waits") << -1 << -1 << 200 << SQLITE_BUSY;
        QTest::newRow("lock released after 3 waits") << -1 << 3 << 3 << 0;
        QTest::newRow("lock released after 1.5 s") << -1 << 150 << 150 << 0;
        QTest::newRow("lock released at the last wait") << -1 << 200 << 200 << 0;
        QTest::newRow("a short wait: gives up after 80 ms") << 80 << -1 << 8 << SQLITE_BUSY;
        QTest::newRow("a short wait: released at its last wait") << 80 << 8 << 8 << 0;
        QTest::newRow("no wait at all") << 0 << -1 << 0 << SQLITE_BUSY;
    }
    void busyRetry()
    {
        QFETCH(int, waitMs);
        QFETCH(int, releaseAfter);
        QFETCH(int, sleeps);
        QFETCH(int, errorCode);
        const QString path = NewDatabase();
        TSqliteDatabase holder, waiter;
        holder.SetDatabaseName(path);
        waiter.SetDatabaseName(path);
        QCOMPARE(qint64(waiter.BusyWait().count()), qint64(2000));
        if (waitMs >= 0)
            waiter.SetBusyWait(std::chrono::milliseconds(waitMs));
        auto insert = waiter.Prepare(QStringLiteral("INSERT INTO t(id) VALUES (1)"));
        holder.Open();
        holder.Execute(QStringLiteral("BEGIN EXCLUSIVE"));

        QList<int> waits;
        SetSQLite3BusySleep([&](int ms) {
            waits << ms;
            if (waits.size() == releaseAfter)
                holder.Execute(QStringLiteral("COMMIT"));
        });
        const auto error = Raised<ESQLite3>([&] { QCOMPARE(insert->Step(), SQLITE_DONE); });
        QCOMPARE(error ? error->ErrorCode() : 0, errorCode);
        if (error)
            QCOMPARE(error->Message(), QStringLiteral("SQLite Error 5 - database is locked"));
        QCOMPARE(waits, QList<int>(sleeps, 10));
    }

    void blobStreamRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("plain") << QByteArray();
        QTest::newRow("encrypted") << QByteArray("secret");
    }
    void blobStreamRoundTrip()
    {
        QFETCH(QByteArray, password);
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase({}, password));
        db.SetPassword(password);
        const int size = 1024 * 1024 + 37;
        QByteArray data(size, Qt::Uninitialized);
        QRandomGenerator random(1234);
        for (char &c : data)
            c = char(random.bounded(256));
        {
            auto insert = db.Prepare(QStringLiteral("INSERT INTO t(id, a) VALUES (42, ?)"));
            insert->BindZeroBlob(1, size);
            QCOMPARE(insert->Step(), SQLITE_DONE);
        }
        {
            TSqliteBlobStream out(db, true, 42, QStringLiteral("a"), QStringLiteral("t"));
            QCOMPARE(out.Size(), qint64(size));
            for (qint64 done = 0; done < size;)
                done += out.Write(data.constData() + done, 64 * 1024);
            QCOMPARE(out.Position(), qint64(size));
            QCOMPARE(out.Write(data.constData(), 10), qint64(0)); // at the end
        }
        TSqliteBlobStream in(db, false, 42, QStringLiteral("a"), QStringLiteral("t"));
        QByteArray back(size + 100, '\0');
        QCOMPARE(in.Read(back.data(), size + 100), qint64(size));
        QCOMPARE(back.left(size), data);
        QCOMPARE(in.Read(back.data(), 1), qint64(0));
        QCOMPARE(in.Seek(-10, TSqliteBlobStream::soEnd), qint64(size - 10));
        QCOMPARE(in.Read(back.data(), 100), qint64(10));
        QCOMPARE(back.left(10), data.right(10));
        QCOMPARE(in.Seek(5, TSqliteBlobStream::soBeginning), qint64(5));
        QCOMPARE(in.Seek(3, TSqliteBlobStream::soCurrent), qint64(8));
        QCOMPARE(in.Read(back.data(), 0), qint64(0));
        QCOMPARE(in.Seek(size + 50, TSqliteBlobStream::soBeginning), qint64(size + 50));
        QCOMPARE(in.Read(back.data(), 1), qint64(0));
        QCOMPARE(in.Seek(-5, TSqliteBlobStream::soBeginning), qint64(-5));
        QCOMPARE(in.Read(back.data(), 1), qint64(0));

        QCOMPARE(Raised<EStreamError>([&] { in.Write(data.constData(), 1); })->Message(),
                 QStringLiteral("Cannot write to a read-only stream"));
        QCOMPARE(Raised<EStreamError>([&] { in.SetSize(1); })->Message(), QStringLiteral("Error setting stream size"));
    }

    void blobStreamErrors()
    {
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase("INSERT INTO t(id, a) VALUES (1, x'00');"));
        QCOMPARE(Raised<ESQLite3>([&] { TSqliteBlobStream(db, false, 1, "a", "t"); })->Message(),
                 QStringLiteral("Cannot perform this operation on a closed database"));
        db.Open();
        const auto missing = Raised<ESQLite3>([&] { TSqliteBlobStream(db, false, 2, "a", "t"); });
        QVERIFY(missing);
        QCOMPARE(missing->Message(), QStringLiteral("SQLite Error 1 - no such rowid: 2"));
        QVERIFY(Raised<ESQLite3>([&] { TSqliteBlobStream(db, false, 1, "nope", "t"); }));
    }

    void blobStreamOutlivesDatabase()
    {
        auto db = std::make_unique<TSqliteDatabase>();
        db->SetDatabaseName(NewDatabase("INSERT INTO t(id, a) VALUES (1, x'0102030405');"));
        db->Open();
        TSqliteBlobStream stream(*db, false, 1, "a", "t");
        db.reset(); // the engine keeps the connection until the blob handle goes
        char buffer[5] = {};
        const qint64 read = stream.Read(buffer, 5);
        QVERIFY(read == 0 || read == 5);
    }

    void keyedRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("one byte") << QByteArray("k");
        QTest::newRow("twenty bytes") << QByteArray("Tr0ub4dor&3-horse!xy");
        QTest::newRow("longer than a hash block") << QByteArray(100, 'p') + "end";
        QTest::newRow("binary") << QByteArray("\x00\x01\xff key", 8);
    }
    void keyedRoundTrip()
    {
        QFETCH(QByteArray, password);
        const QString marker = QStringLiteral("MARKER-Đã nhớ-😀");
        const QString path = NewDatabase({}, password);
        {
            TSqliteDatabase db;
            db.SetDatabaseName(path);
            db.SetPassword(password);
            auto insert = db.Prepare(QStringLiteral("INSERT INTO t(id, a) VALUES (1, ?)"));
            insert->BindString(1, marker);
            QCOMPARE(insert->Step(), SQLITE_DONE);
        }
        const QByteArray bytes = FileBytes(path);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(!bytes.contains("SQLite format 3"));
        QVERIFY(!bytes.contains("MARKER"));

        TSqliteDatabase db;
        db.SetDatabaseName(path);
        db.SetPassword(password);
        QCOMPARE(QueryText(db, QStringLiteral("SELECT a FROM t WHERE id = 1")), marker);
        QCOMPARE(QueryText(db, QStringLiteral("PRAGMA temp_store")), QStringLiteral("2"));
        db.Close();

        // Keyed after the open: the new key applies at once.
        TSqliteDatabase late;
        late.SetDatabaseName(path);
        late.Open();
        late.SetPassword(password);
        QCOMPARE(late.Password(), password);
        QCOMPARE(QueryText(late, QStringLiteral("SELECT a FROM t WHERE id = 1")), marker);
    }

    void wrongKeyRaises_data()
    {
        QTest::addColumn<QByteArray>("fileKey");
        QTest::addColumn<QByteArray>("openKey");
        QTest::addColumn<bool>("keyAfterOpen");
        QTest::newRow("wrong key") << QByteArray("secret") << QByteArray("Secret") << false;
        QTest::newRow("wrong key after the open") << QByteArray("secret") << QByteArray("Secret") << true;
        QTest::newRow("no key on an encrypted file") << QByteArray("secret") << QByteArray() << false;
        QTest::newRow("key on a plain file") << QByteArray() << QByteArray("secret") << false;
    }
    void wrongKeyRaises()
    {
        QFETCH(QByteArray, fileKey);
        QFETCH(QByteArray, openKey);
        QFETCH(bool, keyAfterOpen);
        const QString path = NewDatabase("INSERT INTO t(id) VALUES (1);", fileKey);
        const QByteArray before = FileBytes(path);
        TSqliteDatabase db;
        db.SetDatabaseName(path);
        if (!keyAfterOpen)
            db.SetPassword(openKey);
        db.Open();
        if (keyAfterOpen)
            db.SetPassword(openKey);
        for (const QString &sql : {QStringLiteral("SELECT * FROM t"), QStringLiteral("INSERT INTO t(id) VALUES (2)")}) {
            const auto error = ScanAll(db, sql);
            QVERIFY(error);
            QCOMPARE(error->ErrorCode(), SQLITE_NOTADB);
            // The engine's own text for a file it cannot read as a database.
            QCOMPARE(error->Message(), QStringLiteral("SQLite Error 26 - %1").arg(QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB))));
        }
        db.Close();
        QCOMPARE(FileBytes(path), before); // nothing written
    }

    void rawKeyOpensWhatItsPasswordOpens()
    {
        const QString path = NewDatabase("INSERT INTO t(id, a) VALUES (1, 'Học');", "secret");
        QByteArray material;
        {
            TSqliteDatabase db;
            db.SetDatabaseName(path);
            db.SetPassword("secret");
            db.Open();
            int length = 0;
            const unsigned char *key = GetPageCodecKey(db.Handle(), 0, &length);
            QVERIFY(key);
            QCOMPARE(length, PageCodecRawKeyLength);
            material = QByteArray(reinterpret_cast<const char *>(key), PageCodecKeyMaterialSize);
        }
        // On a connection of the layer.
        TSqliteDatabase db;
        db.SetDatabaseName(path);
        db.Open();
        QCOMPARE(KeyDatabase(db.Handle(), material.constData(), PageCodecRawKeyLength), SQLITE_OK);
        QCOMPARE(QueryText(db, QStringLiteral("SELECT a FROM t")), QStringLiteral("Học"));
        db.Close();

        // On a raw engine connection, read through the raw-handle routines.
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        SQLiteConnectionPtr connection(raw);
        QCOMPARE(KeyDatabase(connection.get(), material.constData(), PageCodecRawKeyLength), SQLITE_OK);
        sqlite3_stmt *rawStatement = nullptr;
        CheckSqliteCode(sqlite3_prepare_v2(connection.get(), "SELECT a FROM t", -1, &rawStatement, nullptr), connection.get());
        SQLiteStatementPtr statement(rawStatement);
        QCOMPARE(CheckSqliteCode(sqlite3_step(statement.get()), connection.get()), SQLITE_ROW);
        QCOMPARE(ColumnText16(statement.get(), 0), QStringLiteral("Học"));

        // Sixty bytes given as a password are a password, not key material.
        TSqliteDatabase asPassword;
        asPassword.SetDatabaseName(path);
        asPassword.SetPassword(material);
        QCOMPARE(ScanAll(asPassword, QStringLiteral("SELECT a FROM t"))->ErrorCode(), SQLITE_NOTADB);
    }

    void setPasswordFailureKeepsTheOldKey()
    {
        const QString path = NewDatabase({}, "secret");
        TSqliteDatabase db;
        db.SetDatabaseName(path);
        db.SetPassword("secret");
        db.Open();
        db.Execute(QStringLiteral("BEGIN; INSERT INTO t(id) VALUES (1);"));
        const auto error = Raised<ESQLite3>([&] { db.SetPassword("other"); });
        QVERIFY(error);
        QCOMPARE(error->ErrorCode(), SQLITE_MISUSE);
        QCOMPARE(db.Password(), QByteArray("secret"));
        db.Execute(QStringLiteral("COMMIT"));
        db.Close();
        db.Open();
        QCOMPARE(QueryText(db, QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("1"));
    }

    void damagedFilesRaise_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<QString>("message");
        const QString malformed = QStringLiteral("SQLite Error 11 - database disk image is malformed");
        const QString notADatabase = QStringLiteral("SQLite Error 26 - %1").arg(QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB)));
        for (const QByteArray &password : {QByteArray(), QByteArray("secret")}) {
            const char *kind = password.isEmpty() ? "plain" : "encrypted";
            // A file of length 0 is an empty database.
            QTest::addRow("%s, zero length", kind) << QStringLiteral("empty") << password << SQLITE_ERROR
                                                   << QStringLiteral("SQLite Error 1 - no such table: t");
            QTest::addRow("%s, random bytes", kind) << QStringLiteral("random") << password << SQLITE_NOTADB << notADatabase;
            QTest::addRow("%s, truncated", kind) << QStringLiteral("truncated") << password << SQLITE_CORRUPT << malformed;
            QTest::addRow("%s, header cut", kind) << QStringLiteral("header") << password << SQLITE_CORRUPT << malformed;
            QTest::addRow("%s, page flipped", kind) << QStringLiteral("flipped") << password << SQLITE_CORRUPT << malformed;
        }
    }
    void damagedFilesRaise()
    {
        QFETCH(QString, damage);
        QFETCH(QByteArray, password);
        QFETCH(int, errorCode);
        QFETCH(QString, message);
        // 2000 rows over many pages of 1024 bytes.
        const QString path = NewDatabase("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                                         " INSERT INTO t(id, a, b) SELECT i, printf('word %d', i), 'meaning' FROM n;",
                                         password);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        QVERIFY(bytes.size() > 20 * 1024);
        if (damage == "empty") {
            bytes.clear();
        } else if (damage == "random") {
            QRandomGenerator random(99);
            for (char &c : bytes)
                c = char(random.bounded(256));
        } else if (damage == "truncated") {
            bytes.truncate(bytes.size() / 2);
        } else if (damage == "header") {
            bytes.truncate(60);
        } else if (damage == "flipped") {
            const qsizetype page = bytes.size() / 1024 / 2;
            for (int i = 0; i < 1024; ++i)
                bytes[page * 1024 + i] = char(~bytes[page * 1024 + i]);
        }
        QVERIFY(file.resize(0));
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        TSqliteDatabase db;
        db.SetDatabaseName(path);
        db.SetPassword(password);
        const auto error = ScanAll(db, QStringLiteral("SELECT id, a, b FROM t ORDER BY b, a"));
        QVERIFY2(error, qPrintable(damage));
        QCOMPARE(error->ErrorCode(), errorCode);
        QCOMPARE(error->Message(), message);
    }

    void checkSqliteCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("withConnection");
        QTest::addColumn<QString>("message"); // empty: the code comes back
        QTest::newRow("ok") << 0 << true << QString();
        QTest::newRow("row") << 100 << false << QString();
        QTest::newRow("done") << 101 << true << QString();
        QTest::newRow("extended row") << (100 | 0x100) << false << QString();
        QTest::newRow("error without connection") << 1 << false << QStringLiteral("SQLite Error 1");
        QTest::newRow("busy with connection") << 5 << true << QStringLiteral("SQLite Error 5 - no such table: x");
        QTest::newRow("extended io error") << SQLITE_IOERR_READ << false << QStringLiteral("SQLite Error 266");
    }
    void checkSqliteCode()
    {
        QFETCH(int, code);
        QFETCH(bool, withConnection);
        QFETCH(QString, message);
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase());
        db.Open();
        // Leave an error text on the connection.
        QVERIFY(Raised<ESQLite3>([&] { db.Execute(QStringLiteral("SELECT * FROM x")); }));
        const auto error = Raised<ESQLite3>([&] {
            QCOMPARE(CheckSqliteCode(code, withConnection ? db.Handle() : nullptr), code);
        });
        QCOMPARE(error ? error->Message() : QString(), message);
    }

    void executeScript()
    {
        ExecuteScript(nullptr, "this is not SQL"); // nothing without a connection
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase());
        db.Open();
        ExecuteScript(db.Handle(), "INSERT INTO t(id) VALUES (1);  ;\n-- x\nSELECT * FROM t; INSERT INTO t(id) VALUES (2);");
        QCOMPARE(QueryText(db, QStringLiteral("SELECT group_concat(id) FROM t")), QStringLiteral("1,2"));
        const auto error = Raised<ESQLite3>([&] {
            ExecuteScript(db.Handle(), "INSERT INTO t(id) VALUES (3); INSERT INTO t(id) VALUES (3); INSERT INTO t(id) VALUES (4);");
        });
        QVERIFY(error);
        QCOMPARE(error->Message(), QStringLiteral("SQLite Error 19 - UNIQUE constraint failed: t.id"));
        QCOMPARE(QueryText(db, QStringLiteral("SELECT group_concat(id) FROM t")), QStringLiteral("1,2,3"));
        // The engine reads up to a NUL: the script ends there.
        ExecuteScript(db.Handle(), QByteArray("INSERT INTO t(id) VALUES (5);\0INSERT INTO t(id) VALUES (6);", 59));
        QCOMPARE(QueryText(db, QStringLiteral("SELECT group_concat(id) FROM t")), QStringLiteral("1,2,3,5"));
    }

    void rawTextRoutines()
    {
        TSqliteDatabase db;
        db.SetDatabaseName(NewDatabase());
        db.Open();
        sqlite3_stmt *raw = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db.Handle(), "SELECT ?, ?, ? IS NULL, NULL", -1, &raw, nullptr), SQLITE_OK);
        SQLiteStatementPtr stmt(raw);
        const QString text = QStringLiteral("Đọc Tất 😀");
        QCOMPARE(BindText16(stmt.get(), 1, text), SQLITE_OK);
        QCOMPARE(BindText8(stmt.get(), 2, text.toUtf8()), SQLITE_OK);
        QCOMPARE(BindText8(stmt.get(), 3, QByteArray()), SQLITE_OK);
        QCOMPARE(BindText16(stmt.get(), 4, text), SQLITE_RANGE);
        QCOMPARE(sqlite3_step(stmt.get()), SQLITE_ROW);
        QCOMPARE(ColumnText16(stmt.get(), 0), text);
        QCOMPARE(ColumnText8(stmt.get(), 1), text.toUtf8());
        QCOMPARE(sqlite3_column_int(stmt.get(), 2), 0);
        QVERIFY(ColumnText16(stmt.get(), 3).isEmpty());
        QVERIFY(ColumnText8(stmt.get(), 3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSqliteDatabase)
#include "tst_sqlitedatabase.moc"
