#include "storage/PageCodec.h"

#include "storage/CodecVfs.h"
#include "storage/PageCodecContext.h"

#include <sqlite3.h>

namespace {

// Holds the connection's mutex (a no-op where the engine runs without one).
class ConnectionLock
{
public:
    explicit ConnectionLock(sqlite3* db) : m_mutex(sqlite3_db_mutex(db))
    {
        sqlite3_mutex_enter(m_mutex);
    }
    ~ConnectionLock() { sqlite3_mutex_leave(m_mutex); }
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;

private:
    sqlite3_mutex* m_mutex;
};

sqlite3_file* DatabaseFile(sqlite3* db, const char* schema)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK)
        return nullptr;
    return file;
}

} // namespace

int RegisterPageCodecVfs()
{
    return CodecVfs::Register(PageCodecVfsName, nullptr, true);
}

int RegisterPageCodecVfsOver(const char* name, const char* underlying, bool makeDefault)
{
    return CodecVfs::Register(name, underlying, makeDefault);
}

bool PreparePageCodecKey(const void* key, int keyLength)
{
    return key != nullptr && keyLength > 0 && PageCodecContext::FromPassword(key, keyLength) != nullptr;
}

int KeyDatabase(sqlite3* db, const void* key, int keyLength)
{
    return AttachPageCodec(db, 0, key, keyLength);
}

int AttachPageCodec(sqlite3* db, int databaseIndex, const void* key, int keyLength)
{
    if (db == nullptr)
        return SQLITE_MISUSE;
    const bool removing =
        key == nullptr || (keyLength <= 0 && keyLength != PageCodecRawKeyLength);
    // The expensive part (the key derivation) runs before the connection is locked.
    std::unique_ptr<PageCodecContext> context;
    if (!removing) {
        context = keyLength == PageCodecRawKeyLength
            ? PageCodecContext::FromKeyMaterial(key)
            : PageCodecContext::FromPassword(key, keyLength);
        if (!context)
            return SQLITE_NOMEM;
    }
    {
        const ConnectionLock lock(db);
        const char* schema = sqlite3_db_name(db, databaseIndex);
        if (schema == nullptr)
            return SQLITE_OK;
        sqlite3_file* file = DatabaseFile(db, schema);
        if (!CodecVfs::IsCodecDatabaseFile(file))
            return removing ? SQLITE_OK : SQLITE_MISUSE; // a key that could not apply is an error
        // Journal records already written under the old key could not be rolled back.
        if (sqlite3_txn_state(db, schema) != SQLITE_TXN_NONE)
            return SQLITE_MISUSE;
        CodecVfs::SetKey(file, std::move(context));
        // Pages cached under the old key are read again through the new one.
        sqlite3_db_release_memory(db);
    }
    return removing ? SQLITE_OK : SetTempStoreMemory(db);
}

const unsigned char* GetPageCodecKey(sqlite3* db, int databaseIndex, int* keyLength)
{
    const PageCodecContext* context = nullptr;
    if (db != nullptr) {
        const ConnectionLock lock(db);
        if (const char* schema = sqlite3_db_name(db, databaseIndex))
            context = CodecVfs::Key(DatabaseFile(db, schema));
    }
    if (keyLength != nullptr)
        *keyLength = context ? PageCodecRawKeyLength : 0;
    return context ? context->KeyMaterial() : nullptr;
}

int SetTempStoreMemory(sqlite3* db)
{
    if (db == nullptr)
        return SQLITE_MISUSE;
    return sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
}
