#include "storage/SqliteStatement.h"

#include "storage/SqliteApi.h"
#include "storage/SqliteDatabase.h"
#include "storage/SqliteErrors.h"

#include <QThread>

#include <atomic>
#include <climits>
#include <utility>

using namespace SqliteTexts;

namespace {

TSQLite3BusySleep &BusySleep()
{
    static TSQLite3BusySleep sleep;
    return sleep;
}

std::atomic<int> Waiters{0};

} // namespace

TSQLite3BusySleep SetSQLite3BusySleep(TSQLite3BusySleep sleep)
{
    return std::exchange(BusySleep(), std::move(sleep));
}

TBusyWait::~TBusyWait()
{
    if (FWaiting)
        Waiters.fetch_sub(1);
}

bool TBusyWait::Next()
{
    if (Waited() >= FBudget)
        return false;
    if (!FSince.isValid())
        FSince.start();
    if (FCounted && !FWaiting) {
        FWaiting = true;
        Waiters.fetch_add(1);
    }
    if (const TSQLite3BusySleep &sleep = BusySleep())
        sleep(RoundMs);
    else
        QThread::msleep(RoundMs);
    FSlept += RoundMs;
    return true;
}

void TBusyWait::Restart()
{
    FSlept = 0;
    FSince.invalidate();
}

int BusyWaiters()
{
    return Waiters.load();
}

std::chrono::milliseconds TBusyWait::Waited() const
{
    if (BusySleep() || !FSince.isValid())
        return std::chrono::milliseconds(FSlept);
    return std::chrono::milliseconds(qMax(FSlept, FSince.elapsed()));
}

TSqliteStatement::~TSqliteStatement()
{
    Close();
    if (FDatabase)
        FDatabase->DetachStatement(this);
}

void TSqliteStatement::SetDatabase(TSqliteDatabase *database)
{
    if (database == FDatabase)
        return;
    if (Active())
        throw ESQLite3(SStatementOpen);
    if (FDatabase)
        FDatabase->DetachStatement(this);
    FDatabase = database;
    if (FDatabase)
        FDatabase->AttachStatement(this);
}

void TSqliteStatement::SetSQL(const QByteArray &sqlUtf8)
{
    if (Active())
        throw ESQLite3(SStatementOpen);
    FSQL = sqlUtf8;
}

void TSqliteStatement::Open()
{
    if (Active())
        return;
    if (!FDatabase)
        throw ESQLite3(SMissingDatabase);
    FDatabase->Open();
    sqlite3 *db = FDatabase->Handle();
    if (FSQL.size() > INT_MAX)
        throw ESQLite3(SQLITE_TOOBIG, QString::fromUtf8(sqlite3_errstr(SQLITE_TOOBIG)));
    sqlite3_stmt *raw = nullptr;
    const int code = sqlite3_prepare_v2(db, FSQL.constData(), int(FSQL.size()), &raw, nullptr);
    SQLiteStatementPtr handle(raw);
    if (code != SQLITE_OK)
        throw ESQLite3(code, db);
    if (!handle)
        throw ESQLite3(SEmptySQLStatement);
    FHandle = std::move(handle);
}

void TSqliteStatement::Close()
{
    FHandle.reset(); // the finalize result tells nothing new
}

void TSqliteStatement::CheckActive() const
{
    if (!Active())
        throw ESQLite3(SStatementClosed);
}

void TSqliteStatement::CheckBind(int code) const
{
    if (code != SQLITE_OK)
        throw ESQLite3(code, sqlite3_db_handle(FHandle.get()));
}

void TSqliteStatement::BindInt(int index, qint32 value)
{
    CheckActive();
    CheckBind(sqlite3_bind_int(FHandle.get(), index, value));
}

void TSqliteStatement::BindInt64(int index, qint64 value)
{
    CheckActive();
    CheckBind(sqlite3_bind_int64(FHandle.get(), index, value));
}

void TSqliteStatement::BindUtf8(int index, const QByteArray &utf8)
{
    CheckActive();
    CheckBind(BindText8(FHandle.get(), index, utf8));
}

void TSqliteStatement::BindString(int index, const QString &text)
{
    CheckActive();
    CheckBind(BindText16(FHandle.get(), index, text));
}

void TSqliteStatement::BindZeroBlob(int index, int bytes)
{
    CheckActive();
    CheckBind(sqlite3_bind_zeroblob(FHandle.get(), index, bytes));
}

void TSqliteStatement::BindNull(int index)
{
    CheckActive();
    CheckBind(sqlite3_bind_null(FHandle.get(), index));
}

void TSqliteStatement::BindDouble(int index, double value)
{
    CheckActive();
    CheckBind(sqlite3_bind_double(FHandle.get(), index, value));
}

void TSqliteStatement::Reset()
{
    CheckActive();
    sqlite3_reset(FHandle.get()); // its code repeats the last step's, already raised
}

void TSqliteStatement::ClearBindings()
{
    CheckActive();
    sqlite3_clear_bindings(FHandle.get());
}

int TSqliteStatement::Step()
{
    CheckActive();
    sqlite3_stmt *stmt = FHandle.get();
    TBusyWait wait(FDatabase ? FDatabase->BusyWait() : TSqliteDatabase::DefaultBusyWait);
    while (true) {
        const int code = sqlite3_step(stmt);
        switch (code & 0xFF) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return code;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            if (wait.Next())
                break;
            [[fallthrough]];
        default:
            throw ESQLite3(code, sqlite3_db_handle(stmt));
        }
    }
}

qint32 TSqliteStatement::ColumnInt(int column) const
{
    CheckActive();
    return sqlite3_column_int(FHandle.get(), column);
}

QByteArray TSqliteStatement::ColumnUtf8(int column) const
{
    CheckActive();
    return ColumnText8(FHandle.get(), column);
}

QString TSqliteStatement::ColumnString(int column) const
{
    CheckActive();
    return ColumnText16(FHandle.get(), column);
}
