#include "content/ZipFileSources.h"

#include <QFile>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Large enough that the system calls cost little beside the copy, small enough to
// stay in the processor's cache.
constexpr size_t PieceBytes = 512 * 1024;

zip_int64_t Fail(zip_error_t &error, int zipCode, int systemCode = 0)
{
    zip_error_set(&error, zipCode, systemCode);
    return -1;
}

void FillStat(void *data, const struct stat &info)
{
    auto *stat = static_cast<zip_stat_t *>(data);
    zip_stat_init(stat);
    stat->size = zip_uint64_t(info.st_size);
    stat->mtime = info.st_mtime;
    stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
}

// --- An entry's file ---------------------------------------------------------------------------

struct TEntrySource
{
    QByteArray Path;
    int Fd = -1;
    std::vector<char> Buffer;
    size_t Offset = 0; // the next byte of Buffer to hand out
    size_t Length = 0; // the bytes in Buffer
    bool AtEnd = false;
    zip_error_t Error;

    explicit TEntrySource(QByteArray path) : Path(std::move(path)) { zip_error_init(&Error); }
    ~TEntrySource()
    {
        Close();
        zip_error_fini(&Error);
    }
    TEntrySource(const TEntrySource &) = delete;
    TEntrySource &operator=(const TEntrySource &) = delete;

    void Close()
    {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
        std::vector<char>().swap(Buffer);
    }

    zip_int64_t Read(char *data, zip_uint64_t size)
    {
        zip_uint64_t done = 0;
        while (done < size) {
            if (Offset == Length) {
                if (AtEnd)
                    break;
                const ssize_t n = ::read(Fd, Buffer.data(), Buffer.size());
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return Fail(Error, ZIP_ER_READ, errno);
                AtEnd = n == 0;
                Offset = 0;
                Length = size_t(n);
                continue;
            }
            const size_t piece = size_t(std::min<zip_uint64_t>(size - done, Length - Offset));
            std::memcpy(data + done, Buffer.data() + Offset, piece);
            Offset += piece;
            done += piece;
        }
        return zip_int64_t(done);
    }
};

zip_int64_t EntryCallback(void *userData, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<TEntrySource *>(userData);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    case ZIP_SOURCE_OPEN:
        source->Close();
        source->Fd = ::open(source->Path.constData(), O_RDONLY | O_CLOEXEC);
        if (source->Fd < 0)
            return Fail(source->Error, ZIP_ER_OPEN, errno);
        source->Buffer.resize(PieceBytes);
        source->Offset = source->Length = 0;
        source->AtEnd = false;
        return 0;
    case ZIP_SOURCE_READ:
        if (source->Fd < 0)
            return Fail(source->Error, ZIP_ER_INTERNAL);
        return source->Read(static_cast<char *>(data), length);
    case ZIP_SOURCE_CLOSE:
        source->Close();
        return 0;
    case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t))
            return Fail(source->Error, ZIP_ER_INVAL);
        struct stat info;
        const int result = source->Fd >= 0 ? ::fstat(source->Fd, &info) : ::stat(source->Path.constData(), &info);
        if (result != 0)
            return Fail(source->Error, ZIP_ER_READ, errno);
        FillStat(data, info);
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->Error, data, length);
    case ZIP_SOURCE_FREE:
        delete source;
        return 0;
    default:
        return Fail(source->Error, ZIP_ER_OPNOTSUPP);
    }
}

// --- A new archive -----------------------------------------------------------------------------

struct TArchiveSink
{
    QByteArray Path;
    QByteArray Temporary;
    int Fd = -1;
    zip_uint64_t Position = 0;    // where libzip writes next
    zip_uint64_t End = 0;         // the length written so far
    zip_uint64_t BufferStart = 0; // where Buffer goes in the file
    std::vector<char> Buffer;
    zip_error_t Error;

    explicit TArchiveSink(QByteArray path) : Path(std::move(path)) { zip_error_init(&Error); }
    ~TArchiveSink()
    {
        Discard();
        zip_error_fini(&Error);
    }
    TArchiveSink(const TArchiveSink &) = delete;
    TArchiveSink &operator=(const TArchiveSink &) = delete;

    // Drops the temporary file, if any.
    void Discard()
    {
        if (Fd < 0)
            return;
        ::close(Fd);
        Fd = -1;
        ::unlink(Temporary.constData());
        std::vector<char>().swap(Buffer);
    }

    bool Flush()
    {
        size_t written = 0;
        while (written < Buffer.size()) {
            const ssize_t n =
                ::pwrite(Fd, Buffer.data() + written, Buffer.size() - written, off_t(BufferStart + written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                zip_error_set(&Error, ZIP_ER_WRITE, n < 0 ? errno : EIO);
                return false;
            }
            written += size_t(n);
        }
        BufferStart += Buffer.size();
        Buffer.clear();
        return true;
    }

    zip_int64_t Write(const char *data, zip_uint64_t size)
    {
        if (Buffer.empty())
            BufferStart = Position;
        Buffer.insert(Buffer.end(), data, data + size);
        Position += size;
        End = std::max(End, Position);
        if (Buffer.size() >= PieceBytes && !Flush())
            return -1;
        return zip_int64_t(size);
    }

    zip_int64_t Commit()
    {
        if (!Flush())
            return -1;
        const int fd = std::exchange(Fd, -1);
        if (::close(fd) != 0) {
            const int code = errno;
            ::unlink(Temporary.constData());
            return Fail(Error, ZIP_ER_WRITE, code);
        }
        // link() names the archive only when the name is free.
        const int linked = ::link(Temporary.constData(), Path.constData());
        const int code = errno;
        ::unlink(Temporary.constData());
        if (linked != 0)
            return Fail(Error, code == EEXIST ? ZIP_ER_EXISTS : ZIP_ER_RENAME, code);
        return 0;
    }
};

zip_int64_t ArchiveCallback(void *userData, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *sink = static_cast<TArchiveSink *>(userData);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        // libzip asks for the read commands of every archive source; a new archive has
        // nothing to read, so they fail if ever used.
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
            ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
            ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_STAT: {
        // A name in use (even a dangling link) makes libzip refuse the archive.
        if (length < sizeof(zip_stat_t))
            return Fail(sink->Error, ZIP_ER_INVAL);
        struct stat info;
        if (::lstat(sink->Path.constData(), &info) != 0)
            return Fail(sink->Error, ZIP_ER_READ, errno);
        FillStat(data, info);
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_BEGIN_WRITE:
        sink->Discard();
        sink->Temporary = sink->Path + ".XXXXXX";
        sink->Fd = ::mkostemp(sink->Temporary.data(), O_CLOEXEC);
        if (sink->Fd < 0)
            return Fail(sink->Error, ZIP_ER_TMPOPEN, errno);
        sink->Position = sink->End = sink->BufferStart = 0;
        sink->Buffer.reserve(PieceBytes + 64 * 1024);
        return 0;
    case ZIP_SOURCE_WRITE:
        if (sink->Fd < 0)
            return Fail(sink->Error, ZIP_ER_INTERNAL);
        return sink->Write(static_cast<const char *>(data), length);
    case ZIP_SOURCE_TELL_WRITE:
        return zip_int64_t(sink->Position);
    case ZIP_SOURCE_SEEK_WRITE: {
        if (sink->Fd < 0 || !sink->Flush())
            return -1;
        const zip_int64_t target = zip_source_seek_compute_offset(sink->Position, sink->End, data, length, &sink->Error);
        if (target < 0)
            return -1;
        sink->Position = sink->BufferStart = zip_uint64_t(target);
        return 0;
    }
    case ZIP_SOURCE_COMMIT_WRITE:
        if (sink->Fd < 0)
            return Fail(sink->Error, ZIP_ER_INTERNAL);
        return sink->Commit();
    case ZIP_SOURCE_ROLLBACK_WRITE:
        sink->Discard();
        return 0;
    case ZIP_SOURCE_REMOVE:
        // Nothing was ever written under the archive's name.
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&sink->Error, data, length);
    case ZIP_SOURCE_FREE:
        delete sink;
        return 0;
    default:
        return Fail(sink->Error, ZIP_ER_OPNOTSUPP);
    }
}

} // namespace

zip_source_t *NewFileEntrySource(const QString &path, zip_error_t *error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (name.isEmpty() || ::stat(name.constData(), &info) != 0) {
        zip_error_set(error, ZIP_ER_OPEN, name.isEmpty() ? ENOENT : errno);
        return nullptr;
    }
    auto *source = new TEntrySource(name); // owned by the zip source: freed on ZIP_SOURCE_FREE
    zip_source_t *zipSource = zip_source_function_create(EntryCallback, source, error);
    if (!zipSource)
        delete source;
    return zipSource;
}

zip_source_t *NewArchiveFileSource(const QString &path, zip_error_t *error)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) {
        zip_error_set(error, ZIP_ER_INVAL, 0);
        return nullptr;
    }
    auto *sink = new TArchiveSink(name); // owned by the zip source: freed on ZIP_SOURCE_FREE
    zip_source_t *zipSource = zip_source_function_create(ArchiveCallback, sink, error);
    if (!zipSource)
        delete sink;
    return zipSource;
}
