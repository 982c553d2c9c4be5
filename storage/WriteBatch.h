#pragma once

#include <QList>

class TSqliteDatabase;

// Many small writes to a few databases grouped into transactions, so that a long
// import does not pay a journal sync for every row. Each write of the caller must be
// complete in itself (one statement, or one savepoint of its own): a crash then loses
// at most the writes since the last commit and never leaves half of one behind.
//
// Begin starts a transaction on every database added (opening a closed one), Commit
// ends them. The destructor commits what is still open (an error is logged), so the
// writes made before an exception are kept.
class TWriteBatch
{
public:
    TWriteBatch() = default;
    ~TWriteBatch();
    TWriteBatch(const TWriteBatch &) = delete;
    TWriteBatch &operator=(const TWriteBatch &) = delete;

    // A database written in the batch; one in a transaction already is left alone.
    void Add(TSqliteDatabase &db);
    bool IsOpen() const { return !FBegun.isEmpty(); }
    // Errors pass to the caller; the transactions begun before an error stay open.
    void Begin();
    // Commits every open transaction; errors pass to the caller after every database
    // was tried (a transaction that could not commit stays open for the next Commit;
    // closing its connection rolls it back). A transaction the engine has rolled back
    // on its own (a full disk, an I/O error) is an error too: its writes are lost.
    void Commit();

private:
    QList<TSqliteDatabase *> FDatabases;
    QList<TSqliteDatabase *> FBegun;
};
