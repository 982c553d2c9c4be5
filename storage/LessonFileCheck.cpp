#include "storage/LessonFileCheck.h"

#include "storage/PageCodec.h"
#include "storage/SQLiteHandles.h"
#include "storage/Settings.h"
#include "storage/SqliteApi.h"

#include <QFile>
#include <QMutex>

#include <sqlite3.h>
#include <sys/stat.h>

#include <optional>

namespace {

// What tells one state of a file from another without reading it.
struct TFileIdentity
{
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    timespec Changed{};

    bool operator==(const TFileIdentity &other) const
    {
        return Device == other.Device && Inode == other.Inode && Size == other.Size
               && Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec
               && Changed.tv_sec == other.Changed.tv_sec && Changed.tv_nsec == other.Changed.tv_nsec;
    }
};

std::optional<TFileIdentity> IdentityOf(const QString &path)
{
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return TFileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

QMutex CheckedWholeMutex;
std::optional<TFileIdentity> CheckedWhole; // under CheckedWholeMutex

// One value of a constant query; an empty text when no row comes; throws nothing.
bool QueryText(sqlite3 *db, const char *sql, QString &value, QString &error)
{
    sqlite3_stmt *raw = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const SQLiteStatementPtr statement(raw);
    if (code == SQLITE_OK) {
        code = sqlite3_step(raw);
        if (code == SQLITE_ROW) {
            value = ColumnText16(raw, 0);
            return true;
        }
        if (code == SQLITE_DONE) {
            value.clear();
            return true;
        }
    }
    error = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
}

TLessonFileCheck Fail(TLessonFileVerdict verdict, const QString &detail)
{
    TLessonFileCheck check;
    check.Verdict = verdict;
    check.Detail = detail;
    return check;
}

} // namespace

TLessonFileCheck CheckOutsideLessonFile(const QString &path, TLessonFileKind kind)
{
    if (const int code = RegisterPageCodecVfs(); code != SQLITE_OK)
        return Fail(TLessonFileVerdict::NotDatabase, QString::fromUtf8(sqlite3_errstr(code)));
    sqlite3 *raw = nullptr;
    const int openCode = sqlite3_open_v2(UnicodeToUtf8Str(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const SQLiteConnectionPtr db(raw);
    if (openCode != SQLITE_OK || !db)
        return Fail(TLessonFileVerdict::NotDatabase, QString::fromUtf8(sqlite3_errstr(openCode)));
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    SetTempStoreMemory(raw);
    const QByteArray key = GetDatabasePassword();
    if (const int code = KeyDatabase(raw, key.constData(), int(key.size())); code != SQLITE_OK)
        return Fail(TLessonFileVerdict::NotDatabase, QString::fromUtf8(sqlite3_errstr(code)));

    QString value;
    QString error;
    // The schema is read only once the key has decrypted page 1: a plain file or one
    // under another key fails here ("file is not a database").
    if (!QueryText(raw, "SELECT COUNT(*) FROM sqlite_schema WHERE type IN ('trigger', 'view')", value, error))
        return Fail(TLessonFileVerdict::NotDatabase, error);
    if (value != u"0")
        return Fail(TLessonFileVerdict::WrongSchema, QStringLiteral("triggers or views"));
    const char *tables = kind == TLessonFileKind::Words
                             ? "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('nodes', 'wods', 'sync')"
                             : "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name = 'snds'";
    if (!QueryText(raw, tables, value, error))
        return Fail(TLessonFileVerdict::NotDatabase, error);
    if (value != (kind == TLessonFileKind::Words ? u"3" : u"1"))
        return Fail(TLessonFileVerdict::WrongSchema, QStringLiteral("tables missing"));

    TLessonFileCheck check;
    if (kind == TLessonFileKind::Words) {
        // The words file is small: every page is read and checked.
        if (!QueryText(raw, "PRAGMA quick_check", value, error))
            return Fail(TLessonFileVerdict::NotDatabase, error);
        if (value != u"ok")
            return Fail(TLessonFileVerdict::NotDatabase, value);
        // The columns the program reads must be there.
        if (!QueryText(raw, "SELECT COUNT(id), MAX(learned_on), MAX(loved_on), MAX(title) FROM nodes", value, error))
            return Fail(TLessonFileVerdict::WrongSchema, error);
        check.WordCount = value.toInt();
    } else if (!QueryText(raw, "SELECT nid, data FROM snds LIMIT 1", value, error)) {
        return Fail(TLessonFileVerdict::WrongSchema, error);
    }
    check.Verdict = TLessonFileVerdict::Good;
    return check;
}

void RememberCheckedWhole(const QString &path)
{
    const std::optional<TFileIdentity> identity = IdentityOf(path);
    const QMutexLocker lock(&CheckedWholeMutex);
    CheckedWhole = identity;
}

bool TakeCheckedWhole(const QString &path)
{
    const std::optional<TFileIdentity> identity = IdentityOf(path);
    const QMutexLocker lock(&CheckedWholeMutex);
    const bool same = identity && CheckedWhole && *identity == *CheckedWhole;
    CheckedWhole.reset();
    return same;
}
