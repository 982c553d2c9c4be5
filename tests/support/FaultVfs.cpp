#include "support/FaultVfs.h"

#include "storage/PageCodec.h"
#include "storage/SqliteDatabase.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> armed{false};
std::atomic<bool> persistentFault{false};
std::atomic<bool> fired{false};
std::atomic<long> failAtWrite{0};
std::atomic<long> writes{0};
std::atomic<int> faultCode{0};

int Code(int ioError)
{
    return faultCode != 0 ? int(faultCode) : ioError;
}

struct FaultFile
{
    sqlite3_file base;
    sqlite3_file* real;
};

constexpr int RealOffset = (sizeof(FaultFile) + 15) & ~15;

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<FaultFile*>(file)->real;
}

bool Failing()
{
    return armed && persistentFault && fired;
}

int FaultClose(sqlite3_file* file)
{
    return Real(file)->pMethods->xClose(Real(file));
}

int FaultRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset)
{
    return Real(file)->pMethods->xRead(Real(file), data, amount, offset);
}

int FaultWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    if (armed) {
        const long n = ++writes;
        if (n == failAtWrite || Failing()) {
            fired = true;
            return Code(SQLITE_IOERR_WRITE);
        }
    }
    return Real(file)->pMethods->xWrite(Real(file), data, amount, offset);
}

int FaultTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (Failing())
        return Code(SQLITE_IOERR_TRUNCATE);
    return Real(file)->pMethods->xTruncate(Real(file), size);
}

int FaultSync(sqlite3_file* file, int flags)
{
    if (Failing())
        return Code(SQLITE_IOERR_FSYNC);
    return Real(file)->pMethods->xSync(Real(file), flags);
}

int FaultFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return Real(file)->pMethods->xFileSize(Real(file), size);
}

int FaultLock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xLock(Real(file), level);
}

int FaultUnlock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xUnlock(Real(file), level);
}

int FaultCheckReservedLock(sqlite3_file* file, int* reserved)
{
    return Real(file)->pMethods->xCheckReservedLock(Real(file), reserved);
}

int FaultFileControl(sqlite3_file* file, int op, void* arg)
{
    return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}

int FaultSectorSize(sqlite3_file* file)
{
    return Real(file)->pMethods->xSectorSize(Real(file));
}

int FaultDeviceCharacteristics(sqlite3_file* file)
{
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}

const sqlite3_io_methods Methods = {
    1, FaultClose, FaultRead, FaultWrite, FaultTruncate, FaultSync, FaultFileSize, FaultLock,
    FaultUnlock, FaultCheckReservedLock, FaultFileControl, FaultSectorSize,
    FaultDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

sqlite3_vfs* Under(sqlite3_vfs* vfs)
{
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int FaultOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* f = reinterpret_cast<FaultFile*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + RealOffset);
    const int rc = Under(vfs)->xOpen(Under(vfs), name, f->real, flags, outFlags);
    file->pMethods = rc == SQLITE_OK ? &Methods : nullptr;
    return rc;
}

int FaultDelete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    return Under(vfs)->xDelete(Under(vfs), name, syncDir);
}

int FaultAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result)
{
    return Under(vfs)->xAccess(Under(vfs), name, flags, result);
}

int FaultFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    return Under(vfs)->xFullPathname(Under(vfs), name, size, out);
}

int FaultRandomness(sqlite3_vfs* vfs, int size, char* out)
{
    return Under(vfs)->xRandomness(Under(vfs), size, out);
}

int FaultSleep(sqlite3_vfs* vfs, int microseconds)
{
    return Under(vfs)->xSleep(Under(vfs), microseconds);
}

int FaultCurrentTime(sqlite3_vfs* vfs, double* now)
{
    return Under(vfs)->xCurrentTime(Under(vfs), now);
}

int FaultGetLastError(sqlite3_vfs* vfs, int size, char* message)
{
    return Under(vfs)->xGetLastError(Under(vfs), size, message);
}

} // namespace

namespace FaultVfs {

int Register()
{
    static std::once_flag once;
    static sqlite3_vfs vfs{};
    static int result = SQLITE_OK;
    std::call_once(once, [] {
        sqlite3_vfs* unixVfs = sqlite3_vfs_find("unix");
        if (unixVfs == nullptr) {
            result = SQLITE_ERROR;
            return;
        }
        vfs.iVersion = 1;
        vfs.szOsFile = RealOffset + unixVfs->szOsFile;
        vfs.mxPathname = unixVfs->mxPathname;
        vfs.zName = Name;
        vfs.pAppData = unixVfs;
        vfs.xOpen = FaultOpen;
        vfs.xDelete = FaultDelete;
        vfs.xAccess = FaultAccess;
        vfs.xFullPathname = FaultFullPathname;
        vfs.xRandomness = FaultRandomness;
        vfs.xSleep = FaultSleep;
        vfs.xCurrentTime = FaultCurrentTime;
        vfs.xGetLastError = FaultGetLastError;
        result = sqlite3_vfs_register(&vfs, 0);
    });
    return result;
}

void Arm(long failAt, bool persistent, int code)
{
    faultCode = code;
    writes = 0;
    fired = false;
    failAtWrite = failAt;
    persistentFault = persistent;
    armed = true;
}

void Disarm()
{
    armed = false;
}

long WriteCount()
{
    return writes;
}

bool Fired()
{
    return fired;
}

} // namespace FaultVfs

namespace FaultVfs {

int MakeDefaultUnderCodec()
{
    static std::once_flag once;
    static int result = SQLITE_OK;
    std::call_once(once, [] {
        // The program's codec layer wraps whatever layer is the default when it is first
        // registered: this one must be the default by then.
        if (sqlite3_vfs_find(PageCodecVfsName) != nullptr) {
            result = SQLITE_MISUSE;
            return;
        }
        result = Register();
        if (result == SQLITE_OK)
            result = sqlite3_vfs_register(sqlite3_vfs_find(Name), 1);
        if (result == SQLITE_OK)
            result = RegisterPageCodecVfs();
    });
    return result;
}

} // namespace FaultVfs

TFaultAtStatement::TFaultAtStatement(TSqliteDatabase &db, int statement, bool persistent, int code)
    : FDatabase(db), FDb(db.Handle()), FAt(statement), FPersistent(persistent), FCode(code)
{
    FaultVfs::Disarm();
    if (FDb)
        sqlite3_trace_v2(FDb, SQLITE_TRACE_STMT, &TFaultAtStatement::Traced, this);
}

TFaultAtStatement::~TFaultAtStatement()
{
    // A connection closed meanwhile took its trace with it.
    if (FDb && FDatabase.Handle() == FDb)
        sqlite3_trace_v2(FDb, 0, nullptr, nullptr);
}

int TFaultAtStatement::Traced(unsigned type, void *context, void *statement, void *sql)
{
    auto *self = static_cast<TFaultAtStatement *>(context);
    const char *text = static_cast<const char *>(sql);
    // A trigger's statements are told as comments; reads and transaction control do not count.
    if (type != SQLITE_TRACE_STMT || (text && text[0] == '-' && text[1] == '-')
        || sqlite3_stmt_readonly(static_cast<sqlite3_stmt *>(statement)))
        return 0;
    if (++self->FStarted == self->FAt)
        FaultVfs::Arm(1, self->FPersistent, self->FCode);
    return 0;
}
