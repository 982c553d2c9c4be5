#pragma once

// A prepared statement of a TSqliteDatabase.

#include "storage/SQLiteHandles.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <functional>

class TSqliteDatabase;

class TSqliteStatement
{
public:
    TSqliteStatement() = default;
    // Finalizes the engine statement and leaves the database's statement list.
    virtual ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement &) = delete;
    TSqliteStatement &operator=(const TSqliteStatement &) = delete;

    // The database this statement belongs to (not owned); null once that database is gone.
    TSqliteDatabase *Database() const { return FDatabase; }
    // Moves the statement to another database's list; raises ESQLite3 while open.
    void SetDatabase(TSqliteDatabase *database);

    QByteArray SQL() const { return FSQL; }
    // Raises ESQLite3 while open.
    void SetSQL(const QByteArray &sqlUtf8);

    bool Active() const { return FHandle != nullptr; }
    // Prepares the SQL text anew (opening the database first when it is closed).
    void Open();
    void Close();

    // Parameters are numbered from 1; any engine error raises ESQLite3. Texts: an empty
    // text binds a zero-length text, not NULL.
    void BindInt(int index, qint32 value);
    void BindInt64(int index, qint64 value);
    void BindUtf8(int index, const QByteArray &utf8);
    void BindString(int index, const QString &text);
    void BindZeroBlob(int index, int bytes);
    void BindNull(int index);
    void BindDouble(int index, double value);

    // Rewinds the statement so that it runs again from its start; the bound values stay.
    // A failed last step was raised by Step already and is not raised again here.
    void Reset();
    // Binds NULL to every parameter.
    void ClearBindings();

    // SQLITE_ROW (100) when a row is ready, SQLITE_DONE (101) at the end; a busy or locked
    // database is retried every 10 ms for as long as the database's BusyWait, then raises
    // ESQLite3 (SQLITE_BUSY or SQLITE_LOCKED); every other code raises ESQLite3 at once.
    int Step();

    // Columns are numbered from 0; NULL reads 0 or empty.
    qint32 ColumnInt(int column) const;
    QByteArray ColumnUtf8(int column) const;
    QString ColumnString(int column) const;

    // The engine statement, null while closed.
    sqlite3_stmt *Handle() const { return FHandle.get(); }

private:
    friend class TSqliteDatabase;

    void CheckActive() const;
    void CheckBind(int code) const;

    TSqliteDatabase *FDatabase = nullptr;
    QByteArray FSQL;
    SQLiteStatementPtr FHandle;
};

// The wait between two attempts of a busy statement. Replaceable so that tests need not
// sleep; an empty function restores the real sleep. Returns the previous wait.
using TSQLite3BusySleep = std::function<void(int milliseconds)>;
TSQLite3BusySleep SetSQLite3BusySleep(TSQLite3BusySleep sleep);

// The waits for a file that another connection holds: rounds of 10 ms (through the
// replaceable sleep above) until the budget is spent. The time waited is the time
// passed since the first round; with the sleep replaced it is the sum of the rounds
// asked for, so that a test's waits never depend on the machine's speed.
//
// A counted wait (a statement's) is one of the program's waiters from its first
// round to its end (BusyWaiters): a long run of writes on another connection gives
// way to them between two of its transactions.
class TBusyWait
{
public:
    static constexpr int RoundMs = 10;

    explicit TBusyWait(std::chrono::milliseconds budget, bool counted = true) : FBudget(budget), FCounted(counted) {}
    ~TBusyWait();
    TBusyWait(const TBusyWait &) = delete;
    TBusyWait &operator=(const TBusyWait &) = delete;

    // Waits one round and returns true; false, without waiting, once the budget is spent.
    bool Next();
    std::chrono::milliseconds Waited() const;
    // Starts the count of the time waited again.
    void Restart();

private:
    std::chrono::milliseconds FBudget;
    bool FCounted;
    bool FWaiting = false;
    qint64 FSlept = 0;
    QElapsedTimer FSince;
};

// The counted waits under way in the process, on any thread.
int BusyWaiters();
