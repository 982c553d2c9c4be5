#include "platform/SingleInstance.h"

#include "platform/PlatformLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ProgramName = QStringLiteral("Vorla - Giỏi tiếng Anh");

QString WithoutTrailingSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

} // namespace

QString SafeFileName(const QString &text)
{
    QString safe;
    bool gap = false;
    for (QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue; // the tone and vowel marks of a decomposed letter
        if (c == u'đ' || c == u'Đ')
            c = u'd';
        const char16_t code = c.toLower().unicode();
        const bool plain = (code >= u'a' && code <= u'z') || (code >= u'0' && code <= u'9');
        if (!plain) {
            gap = true;
            continue;
        }
        if (gap && !safe.isEmpty())
            safe += u'-';
        gap = false;
        safe += QChar(code);
    }
    return safe;
}

TSingleInstance::TSingleInstance(const QString &folder) : FFolder(WithoutTrailingSlash(folder)) {}

TSingleInstance::~TSingleInstance()
{
    // Removed while still locked: a process that opened this file meanwhile
    // finds, once it has the lock, that the name now leads elsewhere.
    if (FLock.IsValid())
        ::unlink(QFile::encodeName(LockFilePath()).constData());
}

bool TSingleInstance::TryLock()
{
    if (FLock.IsValid())
        return true;
    if (!QDir().mkpath(FFolder)) {
        qCWarning(lcPlatform) << "Cannot create the lock folder" << FFolder;
        return false;
    }
    const QByteArray path = QFile::encodeName(LockFilePath());
    // A few turns at most: each one only repeats after the holder removed the
    // file between this process's open and its lock.
    for (int turn = 0; turn < 8; ++turn) {
        TUniqueFd fd(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd.IsValid()) {
            qCWarning(lcPlatform) << "Cannot take the lock" << LockFilePath() << std::strerror(errno);
            return false;
        }
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK)
                qCWarning(lcPlatform) << "Cannot take the lock" << LockFilePath() << std::strerror(errno);
            return false; // held by another process
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd.Get(), &opened) != 0 || ::stat(path.constData(), &named) != 0 || opened.st_dev != named.st_dev
            || opened.st_ino != named.st_ino)
            continue; // the file was removed by the process that held it: try the name again
        // Who holds it, for a person who looks: this process's id.
        const QByteArray holder = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd.Get(), 0) != 0 || ::write(fd.Get(), holder.constData(), size_t(holder.size())) < 0)
            qCDebug(lcPlatform) << "the lock file does not name its holder:" << std::strerror(errno);
        FLock = std::move(fd);
        return true;
    }
    qCWarning(lcPlatform) << "Cannot take the lock" << LockFilePath() << "(its file keeps being replaced)";
    return false;
}

bool TSingleInstance::IsLocked() const
{
    return FLock.IsValid();
}

QString TSingleInstance::LockFilePath() const
{
    return FFolder + u'/' + LockFileName();
}

QString TSingleInstance::DefaultLockFolder()
{
    const QString root = qEnvironmentVariable("VORLA_ROOT");
    if (!root.isEmpty())
        return WithoutTrailingSlash(root);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QFileInfo info(runtime);
        if (info.isDir() && info.isWritable())
            return WithoutTrailingSlash(runtime);
    }
    // The same private folder the storage layer uses for temporary files.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Vorla/tmp");
}

QString TSingleInstance::LockFileName()
{
    return SafeFileName(ProgramName) + QStringLiteral(".lock");
}
