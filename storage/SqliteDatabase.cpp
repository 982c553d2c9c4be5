#include "storage/SqliteDatabase.h"

#include "base/Log.h"
#include "storage/PageCodec.h"
#include "storage/SqliteApi.h"
#include "storage/SqliteErrors.h"
#include "storage/SqliteStatement.h"

#include <QFileInfo>
#include <QMetaType>
#include <QMutexLocker>

#include <climits>

using namespace SqliteTexts;

namespace {

// A name made only of blanks and control characters names nothing.
bool IsBlankName(const QString &name)
{
    for (QChar c : name)
        if (c.unicode() > 32)
            return false;
    return true;
}

} // namespace

TSqliteDatabase::TSqliteDatabase() = default;

TSqliteDatabase::~TSqliteDatabase()
{
    FKept.clear();
    {
        // Statements outlive their database: close them and cut their link, so that
        // freeing them later touches nothing of this object.
        QMutexLocker lock(&FStatementLock);
        while (!FStatementList.isEmpty()) {
            TSqliteStatement *statement = FStatementList.last();
            statement->Close();
            statement->SetDatabase(nullptr);
        }
    }
    try {
        SetConnected(false);
    } catch (...) {
        // A destructor cannot throw; the handle is released either way.
        LogCaughtException("database not closed cleanly");
    }
}

void TSqliteDatabase::OpenKeyed(const QByteArray &key)
{
    const bool wasConnected = GetConnected();
    try {
        SetPassword(key);
        Open();
    } catch (...) {
        // Never the key: only what failed.
        LogCaughtException("database not opened with its key");
        if (!wasConnected) {
            try {
                Close();
            } catch (...) {
                LogCaughtException("database not closed after a failed keyed open");
            }
        }
    }
}

void TSqliteDatabase::SetConnected(bool value)
{
    if (value == GetConnected())
        return;
    if (value)
        Connect();
    else
        Disconnect();
}

void TSqliteDatabase::SetDatabaseName(const QString &name)
{
    if (GetConnected())
        throw ESQLite3(SDatabaseOpen);
    FDatabaseName = name;
}

void TSqliteDatabase::SetReadOnly(bool readOnly)
{
    if (GetConnected())
        throw ESQLite3(SDatabaseOpen);
    FReadOnly = readOnly;
}

void TSqliteDatabase::SetPassword(const QByteArray &password)
{
    if (GetConnected())
        ApplyKey(password);
    FPassword = password;
}

QString TSqliteDatabase::SQLiteVersion()
{
    return QString::fromLatin1(sqlite3_libversion());
}

void TSqliteDatabase::Connect()
{
    DoBeforeConnect();
    if (!FDatabaseName.isEmpty() && IsBlankName(FDatabaseName))
        throw ESQLite3(SInvalidDatabaseName);

    // The default file-system layer is the codec layer, so that any connection can be keyed.
    if (const int code = RegisterPageCodecVfs(); code != SQLITE_OK)
        throw ESQLite3(code);
    sqlite3 *raw = nullptr;
    // Never SQLITE_OPEN_CREATE: a missing file fails instead of being created.
    const int code = sqlite3_open_v2(UnicodeToUtf8Str(FDatabaseName).constData(), &raw,
                                     FReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
    SQLiteConnectionPtr handle(raw);
    if (code != SQLITE_OK) {
        if ((code & 0xFF) == SQLITE_CANTOPEN)
            throw EFOpenError(QString::fromUtf8(SFOpenError)
                                  .arg(QFileInfo(FDatabaseName).absoluteFilePath()));
        if (!handle)
            throw ESQLite3(code);
        throw ESQLite3(code, handle.get());
    }
    // Temporary tables, indices and sorts stay in memory: no plain page reaches the disk.
    ExecuteScript(handle.get(), "PRAGMA temp_store=MEMORY;");
    FHandle = std::move(handle);
    if (!FPassword.isEmpty()) {
        try {
            ApplyKey(FPassword);
        } catch (...) {
            // A connection whose key failed must not go on and write plain pages.
            FHandle.reset();
            throw;
        }
    }
    DoInitDatabase();
    DoAfterConnect();
}

void TSqliteDatabase::Disconnect()
{
    DoBeforeDisconnect();
    // Kept statements go with the connection; a later use prepares anew.
    FKept.clear();
    {
        QMutexLocker lock(&FStatementLock);
        for (qsizetype i = FStatementList.size() - 1; i >= 0; --i)
            FStatementList.at(i)->Close();
    }
    sqlite3 *raw = FHandle.release();
    const int code = sqlite3_close_v2(raw);
    if (code != SQLITE_OK)
        throw ESQLite3(code);
    DoAfterDisconnect();
}

void TSqliteDatabase::ApplyKey(const QByteArray &key)
{
    if (key.size() > INT_MAX)
        throw ESQLite3(SQLITE_TOOBIG, QString::fromUtf8(sqlite3_errstr(SQLITE_TOOBIG)));
    const int code = KeyDatabase(FHandle.get(), key.isEmpty() ? nullptr : key.constData(),
                                 int(key.size()));
    if (code != SQLITE_OK)
        throw ESQLite3(code, QString::fromUtf8(sqlite3_errstr(code)));
}

void TSqliteDatabase::CheckConnected() const
{
    if (!GetConnected())
        throw ESQLite3(SDatabaseClosed);
}

void TSqliteDatabase::Execute(const QString &sql)
{
    ExecuteUtf8(UnicodeToUtf8Str(sql));
}

void TSqliteDatabase::ExecuteUtf8(const QByteArray &sqlUtf8)
{
    CheckConnected();
    sqlite3 *db = FHandle.get();
    const char *next = sqlUtf8.constData();
    const char *const end = next + sqlUtf8.size();
    int code = SQLITE_OK;
    while (code == SQLITE_OK && next < end) {
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        code = sqlite3_prepare_v2(db, next, int(end - next), &stmt, &tail);
        // The engine reads the text up to a NUL character; when it took nothing, the rest
        // holds no statement and the run ends.
        next = tail && tail > next ? tail : end;
        if (code != SQLITE_OK || !stmt)
            continue; // an error ends the loop; a blank part or a comment is skipped
        // One step: a statement that yields rows is not read further. The finalize code
        // carries the step's error.
        sqlite3_step(stmt);
        code = sqlite3_finalize(stmt);
    }
    if (code != SQLITE_OK)
        throw ESQLite3(code, db);
}

std::unique_ptr<TSqliteStatement> TSqliteDatabase::StatementClass() const
{
    return std::make_unique<TSqliteStatement>();
}

std::unique_ptr<TSqliteStatement> TSqliteDatabase::Prepare(const QString &sql)
{
    return PrepareUtf8(UnicodeToUtf8Str(sql));
}

std::unique_ptr<TSqliteStatement> TSqliteDatabase::PrepareUtf8(const QByteArray &sqlUtf8)
{
    std::unique_ptr<TSqliteStatement> statement = StatementClass();
    statement->SetDatabase(this);
    statement->SetSQL(sqlUtf8);
    statement->Open(); // on failure the statement is freed and the error passes on
    return statement;
}

std::unique_ptr<TSqliteStatement> TSqliteDatabase::PrepareStatement(const QString &sql)
{
    return Prepare(sql);
}

std::unique_ptr<TSqliteStatement> TSqliteDatabase::PrepareBound(const QString &sql,
                                                                    const QVariantList &values)
{
    std::unique_ptr<TSqliteStatement> statement = Prepare(sql);
    BindValues(*statement, values);
    return statement;
}

void TSqliteDatabase::ExecuteBound(const QString &sql, const QVariantList &values)
{
    const TStatementUse statement = UseStatement(sql);
    BindValues(*statement, values);
    while (statement->Step() == SQLITE_ROW) {
    }
}

TSqliteDatabase::TStatementUse TSqliteDatabase::UseStatement(const QString &sql)
{
    if (FKeepDepth > 0) {
        const auto kept = FKept.find(sql);
        if (kept != FKept.end() && kept->second->Active()) {
            std::unique_ptr<TSqliteStatement> statement = std::move(kept->second);
            FKept.erase(kept);
            return TStatementUse(*this, sql, std::move(statement));
        }
    }
    return TStatementUse(*this, sql, Prepare(sql));
}

TSqliteDatabase::TStatementUse::TStatementUse(TSqliteDatabase &db, QString sql,
                                              std::unique_ptr<TSqliteStatement> statement)
    : FDb(db), FSql(std::move(sql)), FStatement(std::move(statement))
{
}

TSqliteDatabase::TStatementUse::~TStatementUse()
{
    if (!FStatement->Active() || FDb.FKeepDepth <= 0 || FDb.FKept.count(FSql) != 0)
        return; // finalized with the object
    // Reset, so that it holds no read or write open between uses, and cleared, so that
    // no value of this use is bound in the next.
    FStatement->Reset();
    FStatement->ClearBindings();
    FDb.FKept.emplace(FSql, std::move(FStatement));
}

TKeptStatements::TKeptStatements(TSqliteDatabase &db) : FDb(db)
{
    ++FDb.FKeepDepth;
}

TKeptStatements::~TKeptStatements()
{
    if (--FDb.FKeepDepth == 0)
        FDb.FKept.clear();
}

void TSqliteDatabase::BindValues(TSqliteStatement &statement, const QVariantList &values)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        const int index = int(i + 1);
        switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            statement.BindNull(index);
            break;
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            statement.BindInt64(index, value.toLongLong());
            break;
        case QMetaType::Float:
        case QMetaType::Double:
            statement.BindDouble(index, value.toDouble());
            break;
        case QMetaType::QByteArray:
            statement.BindUtf8(index, value.toByteArray());
            break;
        default:
            statement.BindString(index, value.toString());
            break;
        }
    }
}

qint64 TSqliteDatabase::LastInsertRowID() const
{
    CheckConnected();
    return sqlite3_last_insert_rowid(FHandle.get());
}

int TSqliteDatabase::TotalChanges() const
{
    CheckConnected();
    return sqlite3_total_changes(FHandle.get());
}

void TSqliteDatabase::AttachStatement(TSqliteStatement *statement)
{
    QMutexLocker lock(&FStatementLock);
    FStatementList.append(statement);
}

void TSqliteDatabase::DetachStatement(TSqliteStatement *statement)
{
    QMutexLocker lock(&FStatementLock);
    FStatementList.removeOne(statement);
}

TDatabaseFault TSqliteDatabase::CheckTablesReadable(const QStringList &tables, bool wholeFile, QString *detail)
{
    const auto damaged = [detail](const QString &why) {
        if (detail)
            *detail = why;
        return TDatabaseFault::Damaged;
    };
    try {
        // The schema is read once the key has decrypted page 1: a file that is not ours
        // fails here ("file is not a database").
        const std::unique_ptr<TSqliteStatement> present =
            PrepareBound(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name IN (%1)")
                             .arg(QStringList(tables.size(), QStringLiteral("?")).join(u',')),
                         QVariantList(tables.cbegin(), tables.cend()));
        if (present->Step() != SQLITE_ROW || present->ColumnInt(0) != tables.size())
            return damaged(QStringLiteral("tables missing"));
        const std::unique_ptr<TSqliteStatement> check =
            Prepare(wholeFile ? QStringLiteral("PRAGMA quick_check(1)")
                              : QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tables.first()));
        const bool row = check->Step() == SQLITE_ROW;
        if (wholeFile && (!row || check->ColumnString(0) != u"ok"))
            return damaged(row ? check->ColumnString(0) : QStringLiteral("no check result"));
    } catch (const std::exception &error) {
        if (DatabaseFaultOf(error) == TDatabaseFault::Damaged)
            return damaged(QString::fromUtf8(error.what()));
        LogCaughtException("database not checked");
    }
    return TDatabaseFault::None;
}
