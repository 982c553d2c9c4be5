#include "storage/CodecVfs.h"

#include "storage/PageCodecContext.h"

#include <openssl/crypto.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

// How the layer finds pages in the byte stream of the engine:
// - database file: the pager reads and writes whole pages, page n being `page size` bytes at
//   (n - 1) * page size, so an aligned transfer of a page size is page n. Any other read is a
//   partial read of a page (the 100-byte header read at open, the change counter read at every
//   transaction) and is served by decrypting the 16-byte blocks concerned, each chained from the
//   cipher block in front of it. Every other write is refused, so nothing plain reaches the file.
// - rollback journal: after a header of one sector, each record is a 4-byte page number, the page
//   image and a 4-byte checksum. Images therefore start 4 bytes past a multiple of 8, while header
//   fields start on multiples of 8. The image is encrypted with the key and IV of its page. The
//   engine sums every 200th byte of the plain image into the checksum; the file holds the checksum
//   over the encrypted image, so the layer moves the stored value by the difference of the two
//   sums on the way out and back.
// Memory-mapped I/O is never offered (the methods stop at version 2); WAL and page size changes
// are refused for keyed files; and the device is never reported atomic, so the pager never keeps
// a journal in memory that it would later spill to disk in pieces the layer could not recognise.

namespace {

constexpr int MinPageSize = 512;
constexpr int MaxPageSize = 65536;
constexpr sqlite3_int64 PendingByte = 0x40000000; // the engine's lock page starts here
constexpr int Block = PageCodecContext::BlockSize;
constexpr int JournalPageSizeOffset = 24;
constexpr unsigned char JournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr int AtomicCapabilities = SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_ATOMIC512
    | SQLITE_IOCAP_ATOMIC1K | SQLITE_IOCAP_ATOMIC2K | SQLITE_IOCAP_ATOMIC4K
    | SQLITE_IOCAP_ATOMIC8K | SQLITE_IOCAP_ATOMIC16K | SQLITE_IOCAP_ATOMIC32K
    | SQLITE_IOCAP_ATOMIC64K | SQLITE_IOCAP_BATCH_ATOMIC;

bool IsPageSize(sqlite3_int64 n)
{
    return n >= MinPageSize && n <= MaxPageSize && (n & (n - 1)) == 0;
}

uint32_t Get32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void Put32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// The part of the engine's journal checksum that depends on the image: every 200th byte,
// counted back from the end of the page.
uint32_t ImageSum(const unsigned char* image, int size)
{
    uint32_t sum = 0;
    for (int i = size - 200; i > 0; i -= 200)
        sum += image[i];
    return sum;
}

// A work buffer that only grows (so pages never allocate once it has the page size) and is
// wiped when it goes.
class Buffer
{
public:
    ~Buffer() { Release(); }
    unsigned char* Reserve(int size)
    {
        if (size > m_size) {
            Release();
            m_data.reset(new (std::nothrow) unsigned char[static_cast<size_t>(size)]);
            m_size = m_data ? size : 0;
        }
        return m_data.get();
    }

private:
    void Release()
    {
        if (m_data)
            OPENSSL_cleanse(m_data.get(), static_cast<size_t>(m_size));
        m_data.reset();
        m_size = 0;
    }
    std::unique_ptr<unsigned char[]> m_data;
    int m_size = 0;
};

enum class FileKind { Database, Journal, Other };

// The journal record last seen in one direction: where its page number was and what it said,
// and where its checksum is with the amount the stored value differs from the engine's.
struct JournalCursor
{
    sqlite3_int64 pageNumberOffset = -1;
    uint32_t pageNumber = 0;
    sqlite3_int64 checksumOffset = -1;
    uint32_t checksumShift = 0;
};

struct CodecFile
{
    sqlite3_file base; // first: the engine's handle is the address of this object
    sqlite3_file* real = nullptr;
    FileKind kind = FileKind::Other;
    CodecFile* database = nullptr; // a journal's database file (it outlives the journal)
    std::unique_ptr<PageCodecContext> key; // database files only
    int pageSize = 0;        // database: page size of the last whole-page transfer
    int journalPageSize = 0; // journal: page size named by its header
    Buffer buffer;
    JournalCursor reading;
    JournalCursor writing;

    PageCodecContext* Key() const
    {
        if (kind == FileKind::Database)
            return key.get();
        if (kind == FileKind::Journal && database != nullptr)
            return database->key.get();
        return nullptr;
    }
};

constexpr size_t RealOffset = (sizeof(CodecFile) + 15) & ~size_t(15);

CodecFile& File(sqlite3_file* file)
{
    return *std::launder(reinterpret_cast<CodecFile*>(file));
}

int RealRead(CodecFile& f, void* data, int amount, sqlite3_int64 offset)
{
    return f.real->pMethods->xRead(f.real, data, amount, offset);
}

int RealWrite(CodecFile& f, const void* data, int amount, sqlite3_int64 offset)
{
    return f.real->pMethods->xWrite(f.real, data, amount, offset);
}

// After a short read: how many whole blocks of the range are in the file, in bytes.
int PresentBytes(CodecFile& f, sqlite3_int64 offset, int amount)
{
    sqlite3_int64 size = 0;
    if (f.real->pMethods->xFileSize(f.real, &size) != SQLITE_OK)
        return 0;
    const sqlite3_int64 present = std::clamp<sqlite3_int64>(size - offset, 0, amount);
    return static_cast<int>(present) / Block * Block;
}

// Finishes the read of a whole page: decrypts it, or after a short read the blocks that were
// there, leaving zeros past the end of the file as the engine expects (a new empty file reads
// as zeros, untouched).
int FinishPageRead(CodecFile& f, PageCodecContext& key, unsigned char* page, int size,
                   sqlite3_int64 offset, uint32_t pageNumber, int rc)
{
    if (rc == SQLITE_OK)
        return key.DecryptPage(page, size, pageNumber) ? SQLITE_OK : SQLITE_IOERR_READ;
    if (rc != SQLITE_IOERR_SHORT_READ)
        return rc;
    const int present = PresentBytes(f, offset, size);
    if (present > 0 && !key.DecryptPage(page, present, pageNumber))
        return SQLITE_IOERR_READ;
    std::memset(page + present, 0, static_cast<size_t>(size - present));
    return SQLITE_IOERR_SHORT_READ;
}

// The database's page size: from the last whole-page transfer, else from the decrypted header.
int KnownPageSize(CodecFile& f, PageCodecContext& key)
{
    if (f.pageSize != 0)
        return f.pageSize;
    unsigned char head[2 * Block];
    if (RealRead(f, head, sizeof head, 0) == SQLITE_OK
        && key.DecryptBlocks(head, sizeof head, 1, nullptr)) {
        const int size = head[16] << 8 | head[17];
        const int pageSize = size == 1 ? MaxPageSize : size;
        if (IsPageSize(pageSize))
            f.pageSize = pageSize;
    }
    return f.pageSize;
}

// A read that is not one whole page: each piece inside one page is served by decrypting only
// the blocks it touches, chained from the cipher block in front (the IV for a page's first).
int ReadPartial(CodecFile& f, PageCodecContext& key, unsigned char* out, int amount,
                sqlite3_int64 offset)
{
    int result = SQLITE_OK;
    while (amount > 0) {
        // The first 512 bytes are inside page 1 whatever the page size.
        const int pageSize =
            offset + amount <= MinPageSize ? MinPageSize : KnownPageSize(f, key);
        if (pageSize == 0)
            return SQLITE_IOERR_READ;
        const sqlite3_int64 pageIndex = offset / pageSize;
        const sqlite3_int64 pageStart = pageIndex * pageSize;
        const auto pageNumber = static_cast<uint32_t>(pageIndex + 1);
        const int within = static_cast<int>(offset - pageStart);
        const int count = std::min(amount, pageSize - within);
        const int first = within / Block;
        const int end = (within + count + Block - 1) / Block;
        const int from = first > 0 ? first - 1 : 0;
        const int span = (end - from) * Block;
        unsigned char* blocks = f.buffer.Reserve(span);
        if (blocks == nullptr)
            return SQLITE_IOERR_NOMEM;
        const sqlite3_int64 spanOffset = pageStart + from * Block;
        int present = span;
        const int rc = RealRead(f, blocks, span, spanOffset);
        if (rc == SQLITE_IOERR_SHORT_READ) {
            present = PresentBytes(f, spanOffset, span);
            result = rc;
        } else if (rc != SQLITE_OK) {
            return rc;
        }
        const int lead = (first - from) * Block;
        unsigned char* run = blocks + lead;
        const int runSize = (end - first) * Block;
        const int runPresent = std::clamp(present - lead, 0, runSize);
        if (runPresent > 0
            && !key.DecryptBlocks(run, runPresent, pageNumber, first > 0 ? blocks : nullptr))
            return SQLITE_IOERR_READ;
        std::memset(run + runPresent, 0, static_cast<size_t>(runSize - runPresent));
        std::memcpy(out, run + (within - first * Block), static_cast<size_t>(count));
        out += count;
        offset += count;
        amount -= count;
    }
    return result;
}

int ReadDatabase(CodecFile& f, PageCodecContext& key, unsigned char* out, int amount,
                 sqlite3_int64 offset)
{
    if (!IsPageSize(amount) || offset % amount != 0)
        return ReadPartial(f, key, out, amount, offset);
    f.pageSize = amount;
    const int rc = RealRead(f, out, amount, offset);
    return FinishPageRead(f, key, out, amount, offset,
                          static_cast<uint32_t>(offset / amount + 1), rc);
}

int WriteDatabase(CodecFile& f, PageCodecContext& key, const unsigned char* in, int amount,
                  sqlite3_int64 offset)
{
    if (!IsPageSize(amount) || offset % amount != 0)
        return SQLITE_IOERR_WRITE;
    const auto pageNumber = static_cast<uint32_t>(offset / amount + 1);
    // Header bytes 18 and 19 name the journal kind; 2 is WAL, whose frames the layer cannot
    // encrypt. Refusing the page keeps an encrypted file from ever being switched to it.
    if (pageNumber == 1 && (in[18] == 2 || in[19] == 2))
        return SQLITE_IOERR_WRITE;
    unsigned char* cipher = f.buffer.Reserve(amount);
    if (cipher == nullptr)
        return SQLITE_IOERR_NOMEM;
    if (!key.EncryptPage(in, cipher, amount, pageNumber))
        return SQLITE_IOERR_WRITE;
    f.pageSize = amount;
    return RealWrite(f, cipher, amount, offset);
}

// Learns the journal's page size from its header when no header transfer showed it yet.
int JournalPageSize(CodecFile& f)
{
    if (f.journalPageSize == 0) {
        unsigned char field[4];
        if (RealRead(f, field, sizeof field, JournalPageSizeOffset) == SQLITE_OK
            && IsPageSize(Get32(field)))
            f.journalPageSize = static_cast<int>(Get32(field));
    }
    return f.journalPageSize;
}

// Whether a transfer is the image of a journal record, and of which page.
bool IsJournalImage(CodecFile& f, const JournalCursor& cursor, int amount, sqlite3_int64 offset,
                    uint32_t& pageNumber)
{
    if (!IsPageSize(amount) || offset % 8 != 4 || amount != JournalPageSize(f))
        return false;
    if (cursor.pageNumberOffset == offset - 4) {
        pageNumber = cursor.pageNumber;
    } else {
        unsigned char field[4];
        if (RealRead(f, field, sizeof field, offset - 4) != SQLITE_OK)
            return false;
        pageNumber = Get32(field);
    }
    // The record holding the name of a multi-file journal uses the lock page's number, which
    // no real page has.
    return pageNumber != 0 && pageNumber != PendingByte / amount + 1;
}

int ReadJournal(CodecFile& f, PageCodecContext& key, unsigned char* out, int amount,
                sqlite3_int64 offset)
{
    uint32_t pageNumber = 0;
    if (amount == 4) {
        const int rc = RealRead(f, out, amount, offset);
        if (rc != SQLITE_OK)
            return rc;
        const uint32_t value = Get32(out);
        if (offset == f.reading.checksumOffset) {
            Put32(out, value - f.reading.checksumShift);
            f.reading.checksumOffset = -1;
        } else if (offset == JournalPageSizeOffset) {
            f.journalPageSize = IsPageSize(value) ? static_cast<int>(value) : 0;
        } else {
            f.reading.pageNumberOffset = offset;
            f.reading.pageNumber = value;
        }
        return rc;
    }
    if (!IsJournalImage(f, f.reading, amount, offset, pageNumber))
        return RealRead(f, out, amount, offset);
    int rc = RealRead(f, out, amount, offset);
    f.reading.checksumOffset = -1;
    if (rc != SQLITE_OK)
        return FinishPageRead(f, key, out, amount, offset, pageNumber, rc);
    const uint32_t cipherSum = ImageSum(out, amount);
    rc = FinishPageRead(f, key, out, amount, offset, pageNumber, rc);
    if (rc == SQLITE_OK) {
        f.reading.checksumOffset = offset + amount;
        f.reading.checksumShift = cipherSum - ImageSum(out, amount);
    }
    return rc;
}

int WriteJournal(CodecFile& f, PageCodecContext& key, const unsigned char* in, int amount,
                 sqlite3_int64 offset)
{
    if (offset == 0 && amount >= JournalPageSizeOffset + 4) {
        // A new first header (or a zeroed one): a new run of records, perhaps of a new page size.
        f.writing = JournalCursor();
        f.reading = JournalCursor();
        f.journalPageSize = 0;
        if (std::memcmp(in, JournalMagic, sizeof JournalMagic) == 0
            && IsPageSize(Get32(in + JournalPageSizeOffset)))
            f.journalPageSize = static_cast<int>(Get32(in + JournalPageSizeOffset));
        return RealWrite(f, in, amount, offset);
    }
    if (amount == 4) {
        unsigned char field[4];
        std::memcpy(field, in, sizeof field);
        if (offset == f.writing.checksumOffset) {
            Put32(field, Get32(in) + f.writing.checksumShift);
            f.writing.checksumOffset = -1;
        } else {
            f.writing.pageNumberOffset = offset;
            f.writing.pageNumber = Get32(in);
        }
        return RealWrite(f, field, amount, offset);
    }
    uint32_t pageNumber = 0;
    if (!IsJournalImage(f, f.writing, amount, offset, pageNumber)) {
        // Only a record's image can have a page's size at a record's place; when the header
        // could not be read to tell, refuse rather than write a page in the clear.
        if (IsPageSize(amount) && offset % 8 == 4 && f.journalPageSize == 0)
            return SQLITE_IOERR_WRITE;
        return RealWrite(f, in, amount, offset);
    }
    unsigned char* cipher = f.buffer.Reserve(amount);
    if (cipher == nullptr)
        return SQLITE_IOERR_NOMEM;
    if (!key.EncryptPage(in, cipher, amount, pageNumber))
        return SQLITE_IOERR_WRITE;
    f.writing.checksumOffset = offset + amount;
    f.writing.checksumShift = ImageSum(cipher, amount) - ImageSum(in, amount);
    return RealWrite(f, cipher, amount, offset);
}

// ---- I/O methods --------------------------------------------------------------------------

int CodecClose(sqlite3_file* file)
{
    CodecFile& f = File(file);
    const int rc = f.real->pMethods->xClose(f.real);
    f.~CodecFile();
    return rc;
}

int CodecRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset)
{
    CodecFile& f = File(file);
    PageCodecContext* key = f.Key();
    if (key == nullptr)
        return RealRead(f, data, amount, offset);
    auto* out = static_cast<unsigned char*>(data);
    return f.kind == FileKind::Database ? ReadDatabase(f, *key, out, amount, offset)
                                        : ReadJournal(f, *key, out, amount, offset);
}

int CodecWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    CodecFile& f = File(file);
    PageCodecContext* key = f.Key();
    if (key == nullptr)
        return RealWrite(f, data, amount, offset);
    const auto* in = static_cast<const unsigned char*>(data);
    return f.kind == FileKind::Database ? WriteDatabase(f, *key, in, amount, offset)
                                        : WriteJournal(f, *key, in, amount, offset);
}

int CodecTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    CodecFile& f = File(file);
    if (f.kind == FileKind::Journal) {
        f.reading = JournalCursor();
        f.writing = JournalCursor();
        if (size <= JournalPageSizeOffset)
            f.journalPageSize = 0;
    }
    return f.real->pMethods->xTruncate(f.real, size);
}

int CodecSync(sqlite3_file* file, int flags)
{
    CodecFile& f = File(file);
    return f.real->pMethods->xSync(f.real, flags);
}

int CodecFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    CodecFile& f = File(file);
    return f.real->pMethods->xFileSize(f.real, size);
}

int CodecLock(sqlite3_file* file, int level)
{
    CodecFile& f = File(file);
    return f.real->pMethods->xLock(f.real, level);
}

int CodecUnlock(sqlite3_file* file, int level)
{
    CodecFile& f = File(file);
    return f.real->pMethods->xUnlock(f.real, level);
}

int CodecCheckReservedLock(sqlite3_file* file, int* reserved)
{
    CodecFile& f = File(file);
    return f.real->pMethods->xCheckReservedLock(f.real, reserved);
}

// The refusal of a PRAGMA on a keyed database, or nullptr when the engine may run it.
// - WAL: its frames are not pages at their place in the file, so the layer cannot encrypt them.
// - a new page size for a file that has pages: VACUUM would copy the pages of the new size in
//   chunks of the old one, which the layer would encrypt as pages of the old size.
const char* RefusedPragma(CodecFile& f, const char* name, const char* value)
{
    if (name == nullptr || value == nullptr)
        return nullptr;
    if (sqlite3_stricmp(name, "journal_mode") == 0 && sqlite3_stricmp(value, "wal") == 0)
        return "WAL journal mode is not available for an encrypted database";
    if (sqlite3_stricmp(name, "page_size") == 0) {
        sqlite3_int64 size = 0;
        const int requested = std::atoi(value);
        if (IsPageSize(requested) && f.real->pMethods->xFileSize(f.real, &size) == SQLITE_OK
            && size > 0 && requested != KnownPageSize(f, *f.key))
            return "the page size of an encrypted database cannot be changed";
    }
    return nullptr;
}

int CodecFileControl(sqlite3_file* file, int op, void* arg)
{
    CodecFile& f = File(file);
    if (op == SQLITE_FCNTL_PRAGMA && f.kind == FileKind::Database && f.key) {
        auto** words = static_cast<char**>(arg);
        if (const char* refusal = RefusedPragma(f, words[1], words[2])) {
            words[0] = sqlite3_mprintf("%s", refusal);
            return SQLITE_ERROR;
        }
    }
    return f.real->pMethods->xFileControl(f.real, op, arg);
}

int CodecSectorSize(sqlite3_file* file)
{
    CodecFile& f = File(file);
    return f.real->pMethods->xSectorSize(f.real);
}

int CodecDeviceCharacteristics(sqlite3_file* file)
{
    CodecFile& f = File(file);
    return f.real->pMethods->xDeviceCharacteristics(f.real) & ~AtomicCapabilities;
}

int CodecShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory)
{
    CodecFile& f = File(file);
    return f.real->pMethods->xShmMap(f.real, region, size, extend, memory);
}

int CodecShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    CodecFile& f = File(file);
    return f.real->pMethods->xShmLock(f.real, offset, count, flags);
}

void CodecShmBarrier(sqlite3_file* file)
{
    CodecFile& f = File(file);
    f.real->pMethods->xShmBarrier(f.real);
}

int CodecShmUnmap(sqlite3_file* file, int deleteFlag)
{
    CodecFile& f = File(file);
    return f.real->pMethods->xShmUnmap(f.real, deleteFlag);
}

const sqlite3_io_methods MethodsV1 = {
    1, CodecClose, CodecRead, CodecWrite, CodecTruncate, CodecSync, CodecFileSize, CodecLock,
    CodecUnlock, CodecCheckReservedLock, CodecFileControl, CodecSectorSize,
    CodecDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

const sqlite3_io_methods MethodsV2 = {
    2, CodecClose, CodecRead, CodecWrite, CodecTruncate, CodecSync, CodecFileSize, CodecLock,
    CodecUnlock, CodecCheckReservedLock, CodecFileControl, CodecSectorSize,
    CodecDeviceCharacteristics, CodecShmMap, CodecShmLock, CodecShmBarrier, CodecShmUnmap,
    nullptr, nullptr};

bool IsCodecFile(const sqlite3_file* file)
{
    return file != nullptr && (file->pMethods == &MethodsV1 || file->pMethods == &MethodsV2);
}

// ---- the layer ----------------------------------------------------------------------------

sqlite3_vfs* Real(sqlite3_vfs* vfs)
{
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int CodecOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* f = new (file) CodecFile;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + RealOffset);
    if ((flags & SQLITE_OPEN_MAIN_DB) != 0) {
        f->kind = FileKind::Database;
    } else if ((flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) != 0 && name != nullptr) {
        sqlite3_file* database = sqlite3_database_file_object(name);
        if (IsCodecFile(database) && File(database).kind == FileKind::Database) {
            if ((flags & SQLITE_OPEN_WAL) != 0 && File(database).key) {
                f->~CodecFile();
                file->pMethods = nullptr;
                return SQLITE_CANTOPEN;
            }
            if ((flags & SQLITE_OPEN_MAIN_JOURNAL) != 0) {
                f->kind = FileKind::Journal;
                f->database = &File(database);
            }
        }
    }
    sqlite3_vfs* real = Real(vfs);
    int rc = real->xOpen(real, name, f->real, flags, outFlags);
    if (rc == SQLITE_OK && f->real->pMethods == nullptr)
        rc = SQLITE_CANTOPEN;
    if (rc != SQLITE_OK) {
        f->~CodecFile();
        file->pMethods = nullptr;
        return rc;
    }
    file->pMethods = f->real->pMethods->iVersion >= 2 ? &MethodsV2 : &MethodsV1;
    return SQLITE_OK;
}

int CodecDelete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    return Real(vfs)->xDelete(Real(vfs), name, syncDir);
}

int CodecAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result)
{
    return Real(vfs)->xAccess(Real(vfs), name, flags, result);
}

int CodecFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    return Real(vfs)->xFullPathname(Real(vfs), name, size, out);
}

void* CodecDlOpen(sqlite3_vfs* vfs, const char* name)
{
    return Real(vfs)->xDlOpen(Real(vfs), name);
}

void CodecDlError(sqlite3_vfs* vfs, int size, char* message)
{
    Real(vfs)->xDlError(Real(vfs), size, message);
}

void (*CodecDlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void)
{
    return Real(vfs)->xDlSym(Real(vfs), library, symbol);
}

void CodecDlClose(sqlite3_vfs* vfs, void* library)
{
    Real(vfs)->xDlClose(Real(vfs), library);
}

int CodecRandomness(sqlite3_vfs* vfs, int size, char* out)
{
    return Real(vfs)->xRandomness(Real(vfs), size, out);
}

int CodecSleep(sqlite3_vfs* vfs, int microseconds)
{
    return Real(vfs)->xSleep(Real(vfs), microseconds);
}

int CodecCurrentTime(sqlite3_vfs* vfs, double* now)
{
    return Real(vfs)->xCurrentTime(Real(vfs), now);
}

int CodecGetLastError(sqlite3_vfs* vfs, int size, char* message)
{
    return Real(vfs)->xGetLastError ? Real(vfs)->xGetLastError(Real(vfs), size, message) : 0;
}

int CodecCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now)
{
    return Real(vfs)->xCurrentTimeInt64(Real(vfs), now);
}

int CodecSetSystemCall(sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr call)
{
    return Real(vfs)->xSetSystemCall(Real(vfs), name, call);
}

sqlite3_syscall_ptr CodecGetSystemCall(sqlite3_vfs* vfs, const char* name)
{
    return Real(vfs)->xGetSystemCall(Real(vfs), name);
}

const char* CodecNextSystemCall(sqlite3_vfs* vfs, const char* name)
{
    return Real(vfs)->xNextSystemCall(Real(vfs), name);
}

struct Registration
{
    sqlite3_vfs vfs{};
    std::string name;
};

std::mutex& RegistrationLock()
{
    static std::mutex lock;
    return lock;
}

// Registered layers live as long as the process, never destroyed: the engine keeps pointers to
// them and may still use them while other static objects close their connections at exit.
std::vector<std::unique_ptr<Registration>>& Registrations()
{
    static auto* const registrations = new std::vector<std::unique_ptr<Registration>>;
    return *registrations;
}

} // namespace

namespace CodecVfs {

int Register(const char* name, const char* underlying, bool makeDefault)
{
    if (name == nullptr || *name == '\0')
        return SQLITE_MISUSE;
    int rc = sqlite3_initialize();
    if (rc != SQLITE_OK)
        return rc;
    const std::lock_guard<std::mutex> guard(RegistrationLock());
    if (sqlite3_vfs* existing = sqlite3_vfs_find(name)) {
        if (existing->xOpen != CodecOpen)
            return SQLITE_ERROR;
        return makeDefault ? sqlite3_vfs_register(existing, 1) : SQLITE_OK;
    }
    sqlite3_vfs* real = sqlite3_vfs_find(underlying);
    if (real == nullptr)
        return SQLITE_ERROR;
    if (real->xOpen == CodecOpen)
        return SQLITE_MISUSE;

    auto registration = std::make_unique<Registration>();
    registration->name = name;
    sqlite3_vfs& vfs = registration->vfs;
    vfs.iVersion = std::min(real->iVersion, 3);
    vfs.szOsFile = static_cast<int>(RealOffset) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = registration->name.c_str();
    vfs.pAppData = real;
    vfs.xOpen = CodecOpen;
    vfs.xDelete = CodecDelete;
    vfs.xAccess = CodecAccess;
    vfs.xFullPathname = CodecFullPathname;
    vfs.xDlOpen = real->xDlOpen ? CodecDlOpen : nullptr;
    vfs.xDlError = real->xDlError ? CodecDlError : nullptr;
    vfs.xDlSym = real->xDlSym ? CodecDlSym : nullptr;
    vfs.xDlClose = real->xDlClose ? CodecDlClose : nullptr;
    vfs.xRandomness = CodecRandomness;
    vfs.xSleep = CodecSleep;
    vfs.xCurrentTime = CodecCurrentTime;
    vfs.xGetLastError = CodecGetLastError;
    if (vfs.iVersion >= 2)
        vfs.xCurrentTimeInt64 = real->xCurrentTimeInt64 ? CodecCurrentTimeInt64 : nullptr;
    if (vfs.iVersion >= 3) {
        vfs.xSetSystemCall = real->xSetSystemCall ? CodecSetSystemCall : nullptr;
        vfs.xGetSystemCall = real->xGetSystemCall ? CodecGetSystemCall : nullptr;
        vfs.xNextSystemCall = real->xNextSystemCall ? CodecNextSystemCall : nullptr;
    }
    rc = sqlite3_vfs_register(&vfs, makeDefault ? 1 : 0);
    if (rc == SQLITE_OK)
        Registrations().push_back(std::move(registration));
    return rc;
}

bool IsCodecDatabaseFile(const sqlite3_file* file)
{
    return IsCodecFile(file)
        && File(const_cast<sqlite3_file*>(file)).kind == FileKind::Database;
}

void SetKey(sqlite3_file* file, std::unique_ptr<PageCodecContext> key)
{
    if (!IsCodecDatabaseFile(file))
        return;
    CodecFile& f = File(file);
    f.key = std::move(key);
    f.pageSize = 0;
}

const PageCodecContext* Key(const sqlite3_file* file)
{
    return IsCodecDatabaseFile(file) ? File(const_cast<sqlite3_file*>(file)).key.get() : nullptr;
}

} // namespace CodecVfs
