#include "storage/Files.h"

#include "base/Log.h"
#include "base/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <algorithm>
#include <atomic>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");
std::atomic<qint64> WriteInterrupt{-1};

QString Folder(const QString &path)
{
    return QFileInfo(path).absolutePath() + u'/';
}

// Gives the file or link at source the name target in one step that fails (EEXIST)
// when target is taken: nothing is ever replaced.
bool RenameAsNew(const QString &source, const QString &target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: a second name, then the first goes.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    if (::unlink(from.constData()) == 0)
        return true;
    const int error = errno;
    ::unlink(to.constData());
    errno = error;
    return false;
}

// Windows-style collision name: "name - Copy.ext", "name - Copy (2).ext" ...
QString CollisionName(const QString &target)
{
    const QFileInfo info(target);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString base = info.path() + u'/'
                         + (suffix.isEmpty() ? info.fileName() : info.completeBaseName());
    for (int n = 1;; ++n) {
        const QString name = base + (n == 1 ? QStringLiteral(" - Copy") : QStringLiteral(" - Copy (%1)").arg(n)) + suffix;
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
}

std::optional<QByteArray> ReadRegularFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Lines as the toolkit's string lists split them: CR LF, LF or CR end a line,
// and a final line break adds no empty line.
QStringList SplitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (t.endsWith(u'\n'))
        t.chop(1);
    return t.split(u'\n');
}

QStringList ReadUtf8Lines(const QString &path)
{
    const auto bytes = ReadRegularFile(path);
    if (!bytes)
        return {};
    QByteArrayView view(*bytes);
    if (view.startsWith(Utf8Bom))
        view = view.sliced(Utf8Bom.size());
    return SplitLines(QString::fromUtf8(view));
}

QByteArray Utf8Text(const QStringList &lines)
{
    QByteArray bytes = Utf8Bom;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

} // namespace

int TFileWriteCalls::Create(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

ssize_t TFileWriteCalls::Write(int fd, const char *data, size_t size)
{
    return ::write(fd, data, size);
}

int TFileWriteCalls::Sync(int fd)
{
    return ::fsync(fd);
}

int TFileWriteCalls::Close(int fd)
{
    return ::close(fd);
}

TSeam<TFileWriteCalls> &FileWriteCallsSeam()
{
    static TFileWriteCalls system;
    static TSeam<TFileWriteCalls> seam(system);
    return seam;
}

namespace {

// The file a path names: a link is followed to the file it points to (a few
// levels at most), so that replacing the file leaves the link a link.
QString LinkedFile(const QString &path)
{
    QFileInfo info(path);
    for (int level = 0; level < 8 && info.isSymLink(); ++level)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

// A new temporary file beside target, open for writing, readable as a new
// file would be (or only by its owner until the old file's mode is copied).
int CreateTemporaryBeside(const QString &target, bool replacing, QByteArray &name)
{
    const QFileInfo info(target);
    const QByteArray stem = QFile::encodeName(info.absolutePath() + u'/' + u'.' + info.fileName()) + ".tmp-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        const int fd = FileWriteCallsSeam().Get().Create(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                                         replacing ? 0600 : 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Puts all bytes into fd through the write calls in use. False with errno set
// on a failed write, a write that takes nothing, or the test's interruption.
bool WriteAll(TFileWriteCalls &calls, int fd, const QByteArray &bytes)
{
    const qint64 stop = WriteInterrupt.load();
    const qsizetype wanted = stop >= 0 ? std::min<qsizetype>(bytes.size(), stop) : bytes.size();
    for (qsizetype written = 0; written < wanted;) {
        const ssize_t n = calls.Write(fd, bytes.constData() + written, size_t(wanted - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC; // nothing taken and no reason given: the disk is full
            return false;
        }
        written += n;
    }
    if (stop >= 0) {
        errno = EIO; // the process "dies" here: nothing is committed
        return false;
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, int *error)
{
    const auto fail = [error](int number) {
        if (error)
            *error = number;
        return false;
    };
    if (path.isEmpty())
        return fail(ENOENT);
    const QString target = LinkedFile(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old{};
    const bool replacing = ::stat(targetName.constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return fail(EISDIR);
    if (replacing && ::access(targetName.constData(), W_OK) != 0)
        return fail(errno); // a file that may not be written is not replaced either
    QByteArray temporary;
    const int fd = CreateTemporaryBeside(target, replacing, temporary);
    if (fd < 0)
        return fail(errno);
    TFileWriteCalls &calls = FileWriteCallsSeam().Get();
    // Every step must succeed before the new file takes the name: the bytes all
    // written, the old file's mode, the data on the disk, the file closed.
    bool done = WriteAll(calls, fd, bytes) && (!replacing || ::fchmod(fd, old.st_mode & 07777) == 0)
                && calls.Sync(fd) == 0;
    int number = done ? 0 : errno;
    if (calls.Close(fd) != 0 && done) {
        done = false;
        number = errno;
    }
    if (done && ::rename(temporary.constData(), targetName.constData()) != 0) {
        done = false;
        number = errno;
    }
    if (!done) {
        ::unlink(temporary.constData());
        return fail(number);
    }
    // The new name itself reaches the disk with its folder (where the file
    // system can sync a folder).
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    if (error)
        *error = 0;
    return true;
}

void SetAtomicWriteInterruptForTests(qint64 bytesBeforeInterrupt)
{
    WriteInterrupt = bytesBeforeInterrupt;
}

bool IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/')
           && !name.contains(u'\\') && !name.contains(QChar(0));
}

bool ShellCopyFile(const QString &source, const QString &target, bool /*silent*/)
{
    const auto bytes = ReadRegularFile(source);
    if (!bytes || target.isEmpty())
        return false;
    const bool taken = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
    const QString name = taken ? CollisionName(target) : target;
    // Write a temporary file beside the target, then rename it onto the free
    // name; the rename refuses to replace a file that appeared in between.
    QTemporaryFile file(Folder(name) + QStringLiteral(".copy-XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return false;
    const QString temporary = file.fileName();
    bool done = file.write(*bytes) == bytes->size() && file.flush();
    file.close();
    done = done && QFile::setPermissions(temporary, QFileInfo(source).permissions())
           && QFile::rename(temporary, name);
    if (!done)
        QFile::remove(temporary);
    return done;
}

bool CopyFileReplacing(const QString &source, const QString &target)
{
    const auto bytes = ReadRegularFile(source);
    return bytes && !target.isEmpty() && WriteFileAtomically(target, *bytes);
}

bool CopyFileAsNew(const QString &source, const QString &target)
{
    if (target.isEmpty() || !QFileInfo(source).isFile() || QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return false;
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    QByteArray temporary = QFile::encodeName(Folder(target)) + ".copy-XXXXXX";
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool done = true;
    // In the kernel where it can (no copy through our memory), else through a buffer.
    bool kernelCopy = true;
    QByteArray buffer;
    for (;;) {
        ssize_t n = -1;
        if (kernelCopy) {
            n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
                kernelCopy = false;
                buffer.resize(1 << 20);
                continue;
            }
        } else {
            n = ::read(in, buffer.data(), size_t(buffer.size()));
            for (ssize_t written = 0; n > 0 && written < n;) {
                const ssize_t w = ::write(out, buffer.constData() + written, size_t(n - written));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    n = -1;
                    break;
                }
                written += w;
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            done = n == 0;
            break;
        }
    }
    // The bytes reach the disk before the copy takes its name: a power cut never
    // leaves the name on an empty or cut file.
    done = done && FileWriteCallsSeam().Get().Sync(out) == 0;
    done = ::close(out) == 0 && done;
    ::close(in);
    // link() gives the file its name only when the name is free.
    done = done && ::link(temporary.constData(), QFile::encodeName(target).constData()) == 0;
    ::unlink(temporary.constData());
    return done;
}

bool WriteFileAsNew(const QString &path, const QByteArray &bytes, int *error)
{
    const auto fail = [error](int number) {
        if (error)
            *error = number;
        return false;
    };
    if (path.isEmpty())
        return fail(ENOENT);
    const QByteArray name = QFile::encodeName(path);
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return fail(EEXIST);
    QByteArray temporary;
    const int fd = CreateTemporaryBeside(path, false, temporary);
    if (fd < 0)
        return fail(errno);
    TFileWriteCalls &calls = FileWriteCallsSeam().Get();
    bool done = WriteAll(calls, fd, bytes) && calls.Sync(fd) == 0;
    int number = done ? 0 : errno;
    if (calls.Close(fd) != 0 && done) {
        done = false;
        number = errno;
    }
    // link() gives the file its name only when the name is free.
    if (done && ::link(temporary.constData(), name.constData()) != 0) {
        done = false;
        number = errno;
    }
    ::unlink(temporary.constData());
    if (!done)
        return fail(number);
    if (error)
        *error = 0;
    return true;
}

namespace {

// Syncs what is open at path (opened with flags) through the write calls in use.
bool SyncOpened(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool done = FileWriteCallsSeam().Get().Sync(fd) == 0;
    const int number = errno;
    ::close(fd);
    errno = number;
    return done;
}

} // namespace

bool SyncFile(const QString &path)
{
    return SyncOpened(path, O_RDONLY);
}

bool SyncFolder(const QString &folder)
{
    if (SyncOpened(folder, O_RDONLY | O_DIRECTORY))
        return true;
    // A file system that cannot sync a folder keeps its names as it keeps them.
    return errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP;
}

bool MoveFileAsNew(const QString &source, const QString &target)
{
    const QFileInfo from(source);
    if (target.isEmpty() || from.isSymLink() || !from.isFile())
        return false;
    const QByteArray sourceName = QFile::encodeName(source);
    // link() gives the file its second name only when that name is free; the first then goes.
    if (::link(sourceName.constData(), QFile::encodeName(target).constData()) == 0) {
        if (::unlink(sourceName.constData()) == 0)
            return true;
        RemoveFileIfPresent(target);
        return false;
    }
    // Another file system, or one without links: the bytes are copied.
    if (errno != EXDEV && errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
        return false;
    if (!CopyFileAsNew(source, target))
        return false;
    if (::unlink(sourceName.constData()) == 0)
        return true;
    RemoveFileIfPresent(target);
    return false;
}

qint64 GetFileSize64(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!name.contains(u'*') && !name.contains(u'?'))
        return info.exists() ? (info.isFile() ? info.size() : 0) : -1;
    const QFileInfoList matches = QDir(info.path()).entryInfoList(
        {name}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (matches.isEmpty())
        return -1;
    return matches.first().isFile() ? matches.first().size() : 0;
}

void ListFilesSorted(QStringList &list, const QString &folder, const QString &mask)
{
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    const QStringList names = QDir(base).entryList({mask}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        list.append(base + name);
    list.sort(Qt::CaseInsensitive);
}

QStringList ListDatFiles(const QString &folder)
{
    QStringList list;
    ListFilesSorted(list, folder, QStringLiteral("*.dat"));
    return list;
}

QString LoadUtf8File(const QString &path)
{
    QString text;
    for (const QString &line : ReadUtf8Lines(path))
        text += line + QStringLiteral("\r\n");
    return text;
}

bool SaveUtf8File(const QString &path, const QString &text)
{
    if (!QFileInfo(path).isFile()) {
        ShowErrorBox(QStringLiteral("Must create file: ") + path);
        return false;
    }
    return WriteFileAtomically(path, Utf8Text(SplitLines(text)));
}

bool AppendUtf8Line(const QString &path, const QString &text)
{
    QFile file(path);
    const bool isNew = !QFileInfo::exists(path);
    if (!file.open(isNew ? QIODevice::NewOnly : QIODevice::Append))
        return false;
    const QByteArray bytes = (isNew ? Utf8Bom : QByteArray()) + text.toUtf8() + "\r\n";
    return file.write(bytes) == bytes.size() && file.flush();
}

QString ReadNameLine(const QString &path)
{
    for (QString line : ReadUtf8Lines(path))
        if (line.contains(QStringLiteral("Name=")))
            return line.remove(QStringLiteral("Name="));
    return {};
}

bool RemoveFileIfPresent(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    if (QFile::remove(path))
        return true;
    qCWarning(lcVorla).noquote() << "file not removed:" << path;
    return false;
}

QString SetFileAside(const QString &path)
{
    if (path.isEmpty() || (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()))
        return {};
    for (int n = 1; n < 1000; ++n) {
        const QString aside = path + QStringLiteral(".bad") + (n == 1 ? QString() : QString::number(n));
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink())
            continue;
        if (RenameAsNew(path, aside))
            return aside;
        if (errno == EEXIST)
            continue; // taken a moment ago
        qCWarning(lcVorla).noquote() << "damaged file not set aside:" << path << std::strerror(errno);
        return {};
    }
    qCWarning(lcVorla).noquote() << "damaged file not set aside, every name taken:" << path;
    return {};
}

QStringList SetAsideCopies(const QString &path)
{
    QStringList copies;
    if (path.isEmpty())
        return copies;
    for (int n = 1; n < 1000; ++n) {
        const QString aside = path + QStringLiteral(".bad") + (n == 1 ? QString() : QString::number(n));
        if (QFileInfo(aside).isFile())
            copies << aside;
    }
    return copies;
}
