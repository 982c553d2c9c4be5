#pragma once

// A connection to one SQLite database file, optionally encrypted by the page codec.

#include "storage/SQLiteHandles.h"
#include "storage/SqliteErrors.h"

#include <QByteArray>
#include <QList>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <memory>
#include <unordered_map>

class TSqliteStatement;

class TSqliteDatabase
{
public:
    // One use of a prepared statement (see UseStatement): bind, step and read through it;
    // when it goes, the statement is reset and its bindings cleared, and a statement kept
    // by the database goes back to it.
    class TStatementUse
    {
    public:
        TStatementUse(TSqliteDatabase &db, QString sql, std::unique_ptr<TSqliteStatement> statement);
        ~TStatementUse();
        TStatementUse(const TStatementUse &) = delete;
        TStatementUse &operator=(const TStatementUse &) = delete;
        TSqliteStatement *operator->() const { return FStatement.get(); }
        TSqliteStatement &operator*() const { return *FStatement; }

    private:
        TSqliteDatabase &FDb;
        QString FSql;
        std::unique_ptr<TSqliteStatement> FStatement;
    };

    TSqliteDatabase();
    virtual ~TSqliteDatabase();
    TSqliteDatabase(const TSqliteDatabase &) = delete;
    TSqliteDatabase &operator=(const TSqliteDatabase &) = delete;

    bool GetConnected() const { return FHandle != nullptr; }
    // Opens or closes the connection; nothing happens when the state already matches.
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    QString DatabaseName() const { return FDatabaseName; }
    // Raises ESQLite3 while connected.
    void SetDatabaseName(const QString &name);
    // Opens the file read-only from the next open on: nothing is ever written to it (a
    // damaged file kept for rescue is read this way). Raises ESQLite3 while connected.
    void SetReadOnly(bool readOnly);

    // The key handed to the page codec after every open; empty means no encryption.
    QByteArray Password() const { return FPassword; }
    // On an open connection the new key is applied at once (an empty one removes the codec).
    void SetPassword(const QByteArray &password);

    static QString SQLiteVersion();

    // How long a statement of this connection waits for the file while another
    // connection holds it (the program's word corrections commit in steps far
    // shorter than this), before it fails as busy. A worker that must give way
    // to the program's own writes sets a short one.
    static constexpr std::chrono::milliseconds DefaultBusyWait{2000};
    std::chrono::milliseconds BusyWait() const { return FBusyWait; }
    void SetBusyWait(std::chrono::milliseconds wait) { FBusyWait = wait; }

    // Runs every statement of a constant SQL text; statements before a failing one stay
    // applied. Never splice outside values into the text: bind them on a prepared statement.
    void Execute(const QString &sql);
    void ExecuteUtf8(const QByteArray &sqlUtf8);

    // A new open statement of the first statement in the text; the database is opened first
    // when it is closed. The caller owns the statement.
    std::unique_ptr<TSqliteStatement> Prepare(const QString &sql);
    std::unique_ptr<TSqliteStatement> PrepareUtf8(const QByteArray &sqlUtf8);
    // The same as Prepare, under the name the lesson and main databases use.
    std::unique_ptr<TSqliteStatement> PrepareStatement(const QString &sql);
    // Prepares the first statement of the text and binds the values to the parameters
    // 1, 2, ... (see BindValues); errors pass to the caller.
    std::unique_ptr<TSqliteStatement> PrepareBound(const QString &sql, const QVariantList &values);
    // Prepares one statement, binds the values and steps it to its end; errors pass to the
    // caller. Execute runs constant SQL texts of several statements.
    void ExecuteBound(const QString &sql, const QVariantList &values);
    // The first statement of the text for one use, prepared as Prepare does. While the
    // database keeps its statements (a TKeptStatements of it lives), every use of the same
    // text gets the statement compiled at its first use (one in use already: a new one for
    // this use); otherwise the statement is compiled for this use and finalized after it.
    // Errors pass to the caller.
    TStatementUse UseStatement(const QString &sql);
    // Binds values to the parameters 1, 2, ...: an empty QVariant (no type, or nullptr)
    // binds NULL, bool and integer types bind integers, float and double a real, QByteArray
    // UTF-8 text, anything else its text (a null QString or QDate an empty text). Errors
    // raise ESQLite3.
    static void BindValues(TSqliteStatement &statement, const QVariantList &values);

    // Reads the file (opening it when closed) and tells whether it holds a readable
    // database with these tables (constant names): Damaged for a file that is not a
    // database of ours, whose pages are damaged, or that lacks a table (an emptied file);
    // None otherwise, also for errors that say nothing about the file (logged).
    // wholeFile checks every page; otherwise the first table's rows are counted, which
    // reads its tree but not the blobs it points to. What was found wrong goes to detail.
    TDatabaseFault CheckTablesReadable(const QStringList &tables, bool wholeFile, QString *detail = nullptr);

    qint64 LastInsertRowID() const;
    int TotalChanges() const;

    // The engine connection, null while closed; valid until the connection closes.
    sqlite3 *Handle() const { return FHandle.get(); }

protected:
    // The keyed connect of the lesson and main databases: opens the file keyed with key,
    // the key set before the open so that it applies right after it and also to any later
    // open that a statement makes on the closed object (which then never reads or writes
    // the file plain). Errors are logged and swallowed (a missing file included); callers
    // test GetConnected(). A connection this call opened and could not key does not stay
    // open; one that was open already stays open with its old key and its statements (a
    // key cannot change while a statement reads).
    void OpenKeyed(const QByteArray &key);

    // Makes the (unbound, closed) statement object that Prepare uses.
    virtual std::unique_ptr<TSqliteStatement> StatementClass() const;

    // Notifications around opening and closing, empty here.
    virtual void DoBeforeConnect() {}
    virtual void DoInitDatabase() {}
    virtual void DoAfterConnect() {}
    virtual void DoBeforeDisconnect() {}
    virtual void DoAfterDisconnect() {}
    virtual void DoBeforeCreateDatabase() {}
    virtual void DoAfterCreateDatabase() {}

private:
    friend class TSqliteStatement;
    friend class TKeptStatements;

    void Connect();
    void Disconnect();
    void ApplyKey(const QByteArray &key);
    void CheckConnected() const;
    void AttachStatement(TSqliteStatement *statement);
    void DetachStatement(TSqliteStatement *statement);

    SQLiteConnectionPtr FHandle;
    QString FDatabaseName;
    QByteArray FPassword;
    bool FReadOnly = false;
    // Guards StatementList; recursive because detaching happens while closing all.
    mutable QRecursiveMutex FStatementLock;
    QList<TSqliteStatement *> FStatementList;
    // The statements kept between uses while FKeepDepth > 0, by their SQL text; not in
    // use (a statement in use is held by its TStatementUse).
    std::unordered_map<QString, std::unique_ptr<TSqliteStatement>> FKept;
    int FKeepDepth = 0;
    std::chrono::milliseconds FBusyWait = DefaultBusyWait;
};

// While it lives, the database keeps the statements of its uses prepared (see
// UseStatement): a long run of the same look-ups and writes (a workbook sheet's rows)
// compiles each statement once instead of once a row. The kept statements are finalized
// when the last such scope of the database ends; closing the connection finalizes them
// too (a later use prepares again).
class TKeptStatements
{
public:
    explicit TKeptStatements(TSqliteDatabase &db);
    ~TKeptStatements();
    TKeptStatements(const TKeptStatements &) = delete;
    TKeptStatements &operator=(const TKeptStatements &) = delete;

private:
    TSqliteDatabase &FDb;
};
