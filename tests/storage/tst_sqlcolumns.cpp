#include "storage/SQLiteHandles.h"
#include "storage/Savepoint.h"
#include "storage/SqlColumns.h"
#include "storage/SqliteDatabase.h"
#include "storage/SqliteStatement.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <stdexcept>

// The allow-lists of column names, the one splice of a column name into SQL text, and the
// savepoint guard.
class TestSqlColumns : public QObject
{
    Q_OBJECT
private slots:
    void splicesAllowedColumns_data();
    void splicesAllowedColumns();
    void refusesWhatIsNotOnTheList_data();
    void refusesWhatIsNotOnTheList();
    void practiceTable();
    void modeFlagsInCycleOrder();
    void savepointRollsBackUnlessReleased();
};

void TestSqlColumns::splicesAllowedColumns_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mode, stored spelling") << int(TColumnList::ModeFlags) << "UPDATE wods SET %1 = 1"
                                           << QStringList{"ev"} << "UPDATE wods SET EV = 1";
    QTest::newRow("two, any order") << int(TColumnList::Practice) << "SET %2 = ?, %1 = ?"
                                    << QStringList{"heard_ok", "heard_point"} << "SET heard_point = ?, heard_ok = ?";
    QTest::newRow("repeated") << int(TColumnList::ModeFlags) << "%1 IS NULL OR %1 = 0" << QStringList{"S"}
                              << "S IS NULL OR S = 0";
    QTest::newRow("percent that is no placeholder") << int(TColumnList::Nodes) << "LIKE '%a%' AND %0 %1"
                                                    << QStringList{"title"} << "LIKE '%a%' AND %0 title";
    QTest::newRow("no column") << int(TColumnList::Nodes) << "SELECT 1" << QStringList{} << "SELECT 1";
}

void TestSqlColumns::splicesAllowedColumns()
{
    QFETCH(int, list);
    QFETCH(QString, sql);
    QFETCH(QStringList, columns);
    QFETCH(QString, expected);
    QCOMPARE(SpliceColumns(TColumnList(list), sql, columns), expected);
}

void TestSqlColumns::refusesWhatIsNotOnTheList_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("warning");
    const QString refused = QStringLiteral("column name refused for SQL: ");
    QTest::newRow("statement") << int(TColumnList::Nodes) << "UPDATE nodes SET %1 = ?"
                               << QStringList{"title = 1; DROP TABLE nodes; --"}
                               << refused + "title = 1; DROP TABLE nodes; --";
    QTest::newRow("blank around") << int(TColumnList::ModeFlags) << "%1" << QStringList{" EV"} << refused + " EV";
    QTest::newRow("empty") << int(TColumnList::ModeFlags) << "%1" << QStringList{""} << refused;
    QTest::newRow("column of another list") << int(TColumnList::Practice) << "%1" << QStringList{"title"}
                                            << refused + "title";
    QTest::newRow("a later one") << int(TColumnList::ModeFlags) << "%1 %2" << QStringList{"EV", "A"}
                                 << refused + "A";
    QTest::newRow("placeholder without a column") << int(TColumnList::ModeFlags) << "%1 %2" << QStringList{"EV"}
                                                  << "SQL placeholder without a column: %2";
}

void TestSqlColumns::refusesWhatIsNotOnTheList()
{
    QFETCH(int, list);
    QFETCH(QString, sql);
    QFETCH(QStringList, columns);
    QFETCH(QString, warning);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QCOMPARE(SpliceColumns(TColumnList(list), sql, columns), QString());
}

void TestSqlColumns::practiceTable()
{
    QStringList columns;
    for (int type = 1; type <= 5; ++type) {
        const TPracticeColumns kind = PracticeColumns(type);
        QVERIFY(kind.IsValid());
        columns << kind.Stamp << kind.Result << kind.Points;
    }
    QCOMPARE(PracticeColumns(3).Result, QStringLiteral("heard_ok"));
    QVERIFY(!PracticeColumns(0).IsValid());
    QVERIFY(!PracticeColumns(6).IsValid());
    QCOMPARE(ColumnList(TColumnList::Practice), columns);
    for (const QString &column : columns) // every exercise column is a column of nodes
        QCOMPARE(AllowedColumn(TColumnList::Nodes, column), column);
}

void TestSqlColumns::modeFlagsInCycleOrder()
{
    QCOMPARE(ModeFlagColumns(), (QStringList{"EV", "VE", "E", "V", "S"}));
    QCOMPARE(AllowedColumn(TColumnList::ModeFlags, QStringLiteral("ve")), QStringLiteral("VE"));
    QCOMPARE(AllowedColumn(TColumnList::ModeFlags, QStringLiteral("A")), QString());
}

void TestSqlColumns::savepointRollsBackUnlessReleased()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.db"));
    {
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                 SQLITE_OK);
        const SQLiteConnectionPtr plain(raw);
        QCOMPARE(sqlite3_exec(raw, "CREATE TABLE t (v INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    TSqliteDatabase db;
    db.SetDatabaseName(path);
    const auto count = [&db] {
        const auto statement = db.Prepare(QStringLiteral("SELECT COUNT(*) FROM t"));
        statement->Step();
        return statement->ColumnInt(0);
    };
    {
        TSavepoint savepoint(db, "test"); // opens the closed database
        QVERIFY(db.GetConnected());
        db.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        savepoint.Release();
    }
    QCOMPARE(count(), 1);
    try {
        TSavepoint savepoint(db, "test");
        db.Execute(QStringLiteral("INSERT INTO t VALUES (2)"));
        throw std::runtime_error("failed step");
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(count(), 1);
}

QTEST_GUILESS_MAIN(TestSqlColumns)
#include "tst_sqlcolumns.moc"
