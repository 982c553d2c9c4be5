#include "content/LessonArchive.h"

#include "base/Log.h"
#include "base/TextHelpers.h"
#include "content/ZipFileSources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QStorageInfo>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int MaxArchiveNameBytes = 200;
// Deflate cannot expand data more than about 1032 to 1.
constexpr zip_uint64_t MaxDeflateRatio = 1100;
constexpr qsizetype CopyChunk = 1 << 20;

struct TZipCloser
{
    void operator()(zip_t *zip) const noexcept { zip_discard(zip); }
};
using TZipPtr = std::unique_ptr<zip_t, TZipCloser>;

struct TZipFileCloser
{
    void operator()(zip_file_t *file) const noexcept { zip_fclose(file); }
};
using TZipFilePtr = std::unique_ptr<zip_file_t, TZipFileCloser>;

QString ZipErrorText(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

QString ZipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = ZipErrorText(&error);
    zip_error_fini(&error);
    return text;
}

// Removes what would let the name leave its folder or hide as something else.
QString CleanFileName(QString name)
{
    QString clean;
    clean.reserve(name.size());
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format)
            continue;
        clean.append(c);
    }
    while (clean.contains(QStringLiteral("..")))
        clean.replace(QStringLiteral(".."), QStringLiteral("."));
    // No hidden file either.
    while (clean.startsWith(u'.') || clean.startsWith(u' '))
        clean.remove(0, 1);
    clean = clean.trimmed();
    while (clean.toUtf8().size() > MaxArchiveNameBytes)
        clean.chop(1);
    // A half surrogate pair at the cut goes too.
    if (!clean.isEmpty() && clean.back().isHighSurrogate())
        clean.chop(1);
    clean = clean.trimmed();
    if (clean.isEmpty() || clean == u".")
        clean = QStringLiteral("Unknown Offline Lesson");
    return clean;
}

bool IsUsedEntry(const char *name)
{
    for (const char *used : {LessonArchive::WordsEntry, LessonArchive::UsSoundsEntry, LessonArchive::UkSoundsEntry,
                             LessonArchive::NameEntry})
        if (std::strcmp(name, used) == 0)
            return true;
    return false;
}

TArchiveExtraction Problem(TArchiveProblem problem, const QString &entry, const QString &detail)
{
    TArchiveExtraction result;
    result.Problem = problem;
    result.Entry = entry;
    result.Detail = detail;
    return result;
}

// Writes the whole buffer; false on any error.
bool WriteAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

struct TFdCloser
{
    int Fd = -1;
    ~TFdCloser()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};


// A used entry found by the check: its name, index, declared size and the bytes of it
// that are written.
struct TUsedEntry
{
    QString Name;
    zip_uint64_t Index = 0;
    zip_uint64_t Size = 0;
    zip_uint64_t Written = 0;
};

bool IsValidUtf8(const char *data, qsizetype size)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(data, size));  // decoded here, when it is taken
    return !decoder.hasError();
}

// True when the archive's central directory names an entry that it marks as UTF-8
// (general purpose flag 11) in bytes that are not UTF-8: libzip then reads the whole
// archive as inconsistent.
bool HasUnreadableNames(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || info.st_size < 22)
        return false;
    const qint64 end = info.st_size;
    // The end record lies in the last 22 + 65535 bytes (its comment at most that long).
    const qint64 tailSize = qMin<qint64>(end, 22 + 0xFFFF);
    QByteArray tail(tailSize, '\0');
    if (::pread(fd, tail.data(), size_t(tailSize), end - tailSize) != tailSize)
        return false;
    const qsizetype record = tail.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
    if (record < 0 || record + 22 > tail.size())
        return false;
    const auto u16 = [](const QByteArray &b, qsizetype at) { return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8); };
    const auto u32 = [&](const QByteArray &b, qsizetype at) { return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16; };
    const quint32 size = u32(tail, record + 12);
    const quint32 offset = u32(tail, record + 16);
    if (size == 0xFFFFFFFF || offset == 0xFFFFFFFF || qint64(offset) + size > end || size > (64u << 20))
        return false;
    QByteArray directory(qsizetype(size), '\0');
    if (::pread(fd, directory.data(), size, offset) != qint64(size))
        return false;
    for (qsizetype at = 0; at + 46 <= directory.size() && directory.mid(at, 4) == "PK\x01\x02";) {
        const quint16 flags = u16(directory, at + 8);
        const qsizetype nameLength = u16(directory, at + 28);
        if (at + 46 + nameLength > directory.size())
            return false;
        if ((flags & 0x0800) && !IsValidUtf8(directory.constData() + at + 46, nameLength))
            return true;
        at += 46 + nameLength + u16(directory, at + 30) + u16(directory, at + 32);
    }
    return false;
}

qint64 FreeBytes(const QString &folder)
{
    const QStorageInfo volume(folder);
    return volume.isValid() ? volume.bytesAvailable() : -1;
}

QString Megabytes(qint64 bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

// A handle of its own on the archive open as fd (a new open of the same file, with an
// offset of its own).
TZipPtr OpenArchiveAgain(int fd, QString &error)
{
    const int own = ::open(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), O_RDONLY | O_CLOEXEC);
    if (own < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    int code = 0;
    TZipPtr zip(zip_fdopen(own, ZIP_RDONLY, &code)); // owns own from here on
    if (!zip) {
        ::close(own);
        error = ZipErrorText(code);
    }
    return zip;
}

// Writes one checked entry as a new file in base and reads it to its end, so that its
// checksum is verified. zip is a handle for this thread, or null to open one.
TArchiveExtraction ExtractEntry(int archiveFd, zip_t *zip, const TUsedEntry &entry, const QString &base)
{
    TArchiveExtraction result;
    TZipPtr own;
    if (!zip) {
        QString error;
        own = OpenArchiveAgain(archiveFd, error);
        if (!own)
            return Problem(TArchiveProblem::Unreadable, entry.Name, error);
        zip = own.get();
    }
    const QString &name = entry.Name;
    const char *raw = zip_get_name(zip, entry.Index, ZIP_FL_ENC_RAW);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (!raw || QString::fromLatin1(raw) != name || zip_stat_index(zip, entry.Index, ZIP_FL_ENC_RAW, &stat) != 0
        || !(stat.valid & ZIP_STAT_SIZE) || stat.size != entry.Size)
        return Problem(TArchiveProblem::Damaged, name, QStringLiteral("the entry changed while it was read"));
    TZipFilePtr file(zip_fopen_index(zip, entry.Index, 0));
    if (!file)
        return Problem(TArchiveProblem::Damaged, name, ZipErrorText(zip_get_error(zip)));
    const QString target = base + name;
    TFdCloser fd{::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        S_IRUSR | S_IWUSR)};
    if (fd.Fd < 0)
        return Problem(TArchiveProblem::WriteFailed, name, QString::fromLocal8Bit(std::strerror(errno)));
    result.Extracted.append(name);
    std::vector<char> buffer(CopyChunk);
    zip_uint64_t total = 0;
    // Only the part of the entry that is taken is read (its checksum then unchecked).
    const bool part = entry.Written < entry.Size;
    while (!part || total < entry.Written) {
        const zip_uint64_t want = part ? qMin<zip_uint64_t>(buffer.size(), entry.Written - total) : buffer.size();
        const zip_int64_t n = zip_fread(file.get(), buffer.data(), want);
        if (n < 0) {
            result.Problem = TArchiveProblem::Damaged;
            result.Detail = ZipErrorText(zip_file_get_error(file.get()));
            break;
        }
        if (n == 0)
            break;
        total += zip_uint64_t(n);
        if (total > stat.size) {
            result.Problem = TArchiveProblem::TooLarge;
            result.Detail = QStringLiteral("more data than claimed");
            break;
        }
        if (!WriteAll(fd.Fd, buffer.data(), n)) {
            result.Problem = TArchiveProblem::WriteFailed;
            result.Detail = QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
    }
    if (result.Problem == TArchiveProblem::None && total != entry.Written) {
        result.Problem = TArchiveProblem::Damaged;
        result.Detail = QStringLiteral("%1 of %2 bytes").arg(total).arg(stat.size);
    }
    if (result.Problem == TArchiveProblem::None && ::close(std::exchange(fd.Fd, -1)) != 0) {
        result.Problem = TArchiveProblem::WriteFailed;
        result.Detail = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (result.Problem != TArchiveProblem::None)
        result.Entry = name;
    return result;
}

} // namespace

// --- Names -------------------------------------------------------------------------------------

QString LessonArchiveEntryName(const QString &fileName, qint32 lessonId)
{
    QString name = fileName;
    return name.replace(QString::number(lessonId), QStringLiteral("vorla"));
}

QString BackupArchiveName(const QString &lessonName, QSet<QString> &taken)
{
    const QString base = CleanFileName(RemoveVietnameseAccents(lessonName.trimmed()));
    QString name = base + QStringLiteral(".zip");
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = base + QStringLiteral(" (%1).zip").arg(n);
    taken.insert(name.toLower());
    return name;
}

// --- Writing -----------------------------------------------------------------------------------

struct TLessonArchiveWriter::TZip
{
    TZipPtr Zip;
    QList<QByteArray> Bytes; // the data of entries added from memory, until the archive is saved
};

TLessonArchiveWriter::TLessonArchiveWriter(const QString &path) : FZip(std::make_unique<TZip>())
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = NewArchiveFileSource(path, &error);
    if (source) {
        FZip->Zip.reset(zip_open_from_source(source, ZIP_CREATE | ZIP_EXCL, &error));
        if (!FZip->Zip)
            zip_source_free(source); // not taken over by the archive
    }
    if (!FZip->Zip)
        FError = ZipErrorText(&error);
    zip_error_fini(&error);
}

TLessonArchiveWriter::~TLessonArchiveWriter() = default;

bool TLessonArchiveWriter::IsOpen() const
{
    return FZip->Zip != nullptr;
}

bool TLessonArchiveWriter::AddFile(const QString &entryName, const QString &path)
{
    if (!FZip->Zip)
        return false;
    // The file is opened and read when the archive is saved; other readers and
    // writers are not locked out.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = NewFileEntrySource(path, &error);
    if (!source)
        FError = ZipErrorText(&error);
    zip_error_fini(&error);
    return source && AddStored(entryName, source);
}

bool TLessonArchiveWriter::AddBytes(const QString &entryName, const QByteArray &bytes)
{
    if (!FZip->Zip)
        return false;
    FZip->Bytes.append(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(FZip->Bytes.last().constData(),
                                                    zip_uint64_t(FZip->Bytes.last().size()), 0, &error);
    if (!source)
        FError = ZipErrorText(&error);
    zip_error_fini(&error);
    return source && AddStored(entryName, source);
}

bool TLessonArchiveWriter::AddStored(const QString &entryName, zip_source_t *source)
{
    zip_t *zip = FZip->Zip.get();
    const zip_int64_t index = zip_file_add(zip, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source); // not taken over by the archive
        FError = ZipErrorText(zip_get_error(zip));
        return false;
    }
    if (zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0) {
        FError = ZipErrorText(zip_get_error(zip));
        return false;
    }
    return true;
}

bool TLessonArchiveWriter::Save()
{
    zip_t *zip = FZip->Zip.get();
    if (!zip)
        return false;
    if (zip_close(zip) != 0) {
        FError = ZipErrorText(zip_get_error(zip));
        return false; // the handle stays ours: the destructor discards it
    }
    (void)FZip->Zip.release(); // freed by zip_close
    return true;
}

// --- Reading -----------------------------------------------------------------------------------

TArchiveExtraction ExtractLessonEntries(const QString &archivePath, const QString &folder, const TArchiveLimits &limits)
{
    const QFileInfo archiveInfo(archivePath);
    if (!archiveInfo.isFile())
        return Problem(TArchiveProblem::Unreadable, QString(), QStringLiteral("not a file"));
    const zip_uint64_t archiveSize = zip_uint64_t(archiveInfo.size());
    // The archive is opened once; every handle below reads this same file, even when the
    // path is given another file meanwhile.
    TFdCloser archiveFd{::open(QFile::encodeName(archivePath).constData(), O_RDONLY | O_CLOEXEC)};
    if (archiveFd.Fd < 0)
        return Problem(TArchiveProblem::Unreadable, QString(), QString::fromLocal8Bit(std::strerror(errno)));
    QString openError;
    TZipPtr zip = OpenArchiveAgain(archiveFd.Fd, openError);
    if (!zip) {
        if (HasUnreadableNames(archiveFd.Fd))
            return Problem(TArchiveProblem::BadNames, QString(), openError);
        return Problem(TArchiveProblem::Unreadable, QString(), openError);
    }

    // Every used entry is checked before anything is written.
    QHash<QString, zip_uint64_t> used;
    QList<TUsedEntry> entries; // in the archive's order
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!raw || !IsUsedEntry(raw))
            continue;
        const QString name = QString::fromLatin1(raw);
        if (used.contains(name))
            return Problem(TArchiveProblem::Duplicate, name, QStringLiteral("entry appears twice"));
        used.insert(name, zip_uint64_t(i));

        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW, &stat) != 0)
            return Problem(TArchiveProblem::Unreadable, name, ZipErrorText(zip_get_error(zip.get())));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip.get(), zip_uint64_t(i), 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX) {
            const mode_t mode = mode_t(attributes >> 16);
            if ((mode & S_IFMT) != 0 && !S_ISREG(mode))
                return Problem(TArchiveProblem::NotAFile, name, QStringLiteral("mode %1").arg(mode, 0, 8));
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return Problem(TArchiveProblem::Encrypted, name, QStringLiteral("encrypted"));
        if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE) || !(stat.valid & ZIP_STAT_COMP_METHOD))
            return Problem(TArchiveProblem::Unreadable, name, QStringLiteral("sizes unknown"));
        if (stat.comp_method != ZIP_CM_STORE && !zip_compression_method_supported(stat.comp_method, 0))
            return Problem(TArchiveProblem::Damaged, name, QStringLiteral("method %1").arg(stat.comp_method));
        const bool sizeFits = stat.comp_size <= archiveSize
                              && (stat.comp_method == ZIP_CM_STORE ? stat.size == stat.comp_size
                                                                   : stat.size / MaxDeflateRatio <= stat.comp_size);
        if (!sizeFits)
            return Problem(TArchiveProblem::TooLarge, name,
                           QStringLiteral("claims %1 bytes (%2 stored) in an archive of %3")
                               .arg(stat.size)
                               .arg(stat.comp_size)
                               .arg(archiveSize));
        const bool nameFile = name == QLatin1String(LessonArchive::NameEntry);
        const qint64 cap = nameFile ? std::numeric_limits<qint64>::max()
                           : name == QLatin1String(LessonArchive::WordsEntry) ? limits.MaxWordsBytes
                                                                                : limits.MaxSoundBytes;
        if (stat.size > zip_uint64_t(cap)) {
            TArchiveExtraction large = Problem(TArchiveProblem::EntryTooLarge, name,
                                               QStringLiteral("claims %1 bytes, at most %2").arg(stat.size).arg(cap));
            large.Bytes = qint64(qMin<zip_uint64_t>(stat.size, zip_uint64_t(std::numeric_limits<qint64>::max())));
            return large;
        }
        const zip_uint64_t written =
            nameFile ? qMin<zip_uint64_t>(stat.size, zip_uint64_t(LessonArchive::MaxNameFileSize)) : stat.size;
        entries.append({name, zip_uint64_t(i), stat.size, written});
    }

    // Everything together must leave the disk its spare room.
    qint64 needed = 0;
    for (const TUsedEntry &entry : std::as_const(entries))
        needed += qint64(entry.Written);
    const qint64 free = limits.FreeSpace ? limits.FreeSpace(folder) : FreeBytes(folder);
    if (free >= 0 && needed > free - limits.SpareBytes) {
        TArchiveExtraction full = Problem(TArchiveProblem::NoRoom, QString(),
                                          QStringLiteral("needs %1 bytes, %2 free").arg(needed).arg(free));
        full.Bytes = needed;
        return full;
    }

    // The entries are written side by side, each through a handle of its own (a handle is
    // not shared between threads); the first problem in the archive's order is reported.
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    std::vector<TArchiveExtraction> outcomes(size_t(entries.size()));
    {
        std::vector<std::jthread> workers; // joined at the end of this block
        for (qsizetype i = 1; i < entries.size(); ++i)
            workers.emplace_back(
                [&, i] { outcomes[size_t(i)] = ExtractEntry(archiveFd.Fd, nullptr, entries.at(i), base); });
        if (!entries.isEmpty())
            outcomes[0] = ExtractEntry(archiveFd.Fd, zip.get(), entries.at(0), base);
    }
    TArchiveExtraction result;
    for (const TArchiveExtraction &outcome : std::as_const(outcomes)) {
        result.Extracted += outcome.Extracted;
        if (result.Problem == TArchiveProblem::None && outcome.Problem != TArchiveProblem::None) {
            result.Problem = outcome.Problem;
            result.Entry = outcome.Entry;
            result.Detail = outcome.Detail;
        }
    }
    if (result.Problem != TArchiveProblem::None) {
        for (const QString &name : std::as_const(result.Extracted))
            QFile::remove(base + name);
        result.Extracted.clear();
    }
    return result;
}

QString ArchiveProblemText(const TArchiveExtraction &extraction)
{
    const QString entry = QStringLiteral("\"") + extraction.Entry + QStringLiteral("\"");
    switch (extraction.Problem) {
    case TArchiveProblem::None:
        return {};
    case TArchiveProblem::Unreadable:
        return QStringLiteral("File không phải là file zip hoặc đã bị hỏng.");
    case TArchiveProblem::NotAFile:
        return QStringLiteral("Mục ") + entry + QStringLiteral(" không phải là một file.");
    case TArchiveProblem::Duplicate:
        return QStringLiteral("Mục ") + entry + QStringLiteral(" xuất hiện nhiều lần.");
    case TArchiveProblem::TooLarge:
        return QStringLiteral("Mục ") + entry + QStringLiteral(" có kích thước không hợp lệ.");
    case TArchiveProblem::Encrypted:
        return QStringLiteral("Mục ") + entry + QStringLiteral(" đã được mã hóa.");
    case TArchiveProblem::Damaged:
        return QStringLiteral("Mục ") + entry + QStringLiteral(" bị hỏng.");
    case TArchiveProblem::WriteFailed:
        return QStringLiteral("Không thể ghi mục ") + entry + QStringLiteral(" ra thư mục tạm.");
    case TArchiveProblem::EntryTooLarge:
        return QStringLiteral("Mục ") + entry + QStringLiteral(" quá lớn (") + Megabytes(extraction.Bytes)
               + QStringLiteral(" MB).");
    case TArchiveProblem::NoRoom:
        return QStringLiteral("Không đủ chỗ trống trên đĩa để giải nén bài học (cần ") + Megabytes(extraction.Bytes)
               + QStringLiteral(" MB).");
    case TArchiveProblem::BadNames:
        return QStringLiteral("File chứa những tên mục không đọc được (không phải UTF-8).");
    }
    return {};
}
