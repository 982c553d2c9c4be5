#include "platform/SingleInstance.h"

#include "platform/PlatformLog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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

TSingleInstance::TSingleInstance(const QString &folder)
    : FFolder(WithoutTrailingSlash(folder)), FLock(FFolder + u'/' + LockFileName())
{
    // The default stale time stays: a lock file of a process that still runs
    // is protected by that process's file lock however old it is, while a
    // lock file nobody can read (cut short by a crash) is cleared once it is
    // older than the stale time instead of blocking the program for good.
}

bool TSingleInstance::TryLock()
{
    if (FLock.isLocked())
        return true;
    if (!QDir().mkpath(FFolder)) {
        qCWarning(lcPlatform) << "Cannot create the lock folder" << FFolder;
        return false;
    }
    if (FLock.tryLock(0))
        return true;
    if (FLock.error() != QLockFile::LockFailedError)
        qCWarning(lcPlatform) << "Cannot take the lock" << LockFilePath() << "error" << FLock.error();
    return false;
}

bool TSingleInstance::IsLocked() const
{
    return FLock.isLocked();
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
