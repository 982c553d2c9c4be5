#include "platform/SingleInstance.h"

#include "platform/PlatformLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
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

// The folder's path with every link resolved, or made absolute and clean when
// it does not exist (yet).
QString CanonicalFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The home folder of the account this process runs as, as the system's user
// database has it; the environment's HOME only when the database has none.
QString AccountHome()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir
        && found->pw_dir[0] == '/')
        return QFile::decodeName(found->pw_dir);
    return QDir::homePath();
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

TSingleInstance::TSingleInstance(const QString &userFolder) : FUserFolder(WithoutTrailingSlash(userFolder)) {}

TSingleInstance::~TSingleInstance()
{
    // Removed while still locked: a process that opened a file meanwhile finds,
    // once it has the lock, that the name now leads elsewhere, and opens it anew.
    for (const THeld &held : FHeld)
        ::unlink(QFile::encodeName(held.Path).constData());
}

TSingleInstance::TOutcome TSingleInstance::LockFolder(const QString &folder)
{
    const QString place = WithoutTrailingSlash(folder);
    // One folder under two names (the data folder not moved is the folder of
    // "App.ini"): what was found for it holds.
    const QString canonical = CanonicalFolder(place);
    if (const auto done = FFolders.constFind(canonical); done != FFolders.cend())
        return done.value();
    const TOutcome outcome = LockPlaces(place);
    if (outcome != TOutcome::HeldElsewhere) // asked again, it is tried again
        FFolders.insert(canonical, outcome);
    return outcome;
}

TSingleInstance::TOutcome TSingleInstance::LockPlaces(const QString &place)
{
    QString inFolderWhy;
    TOutcome inFolder = TOutcome::Unavailable;
    if (QFileInfo(place).isDir())
        inFolder = TakeFile(place + u'/' + LockFileName(), place, inFolderWhy);
    else
        inFolderWhy = QStringLiteral("the folder is not there");
    if (inFolder == TOutcome::HeldElsewhere)
        return inFolder;

    QString userWhy;
    TOutcome user = TOutcome::Unavailable;
    if (QDir().mkpath(FUserFolder))
        user = TakeFile(FUserFolder + u'/' + UserLockFileName(place), CanonicalFolder(place), userWhy);
    else
        userWhy = FUserFolder + QStringLiteral(": the folder cannot be made");
    if (user == TOutcome::HeldElsewhere)
        return user;

    if (inFolder == TOutcome::Unavailable && user == TOutcome::Unavailable) {
        qCWarning(lcPlatform).noquote().nospace() << "No single-instance lock for " << place << " (in the folder: "
                                                  << inFolderWhy << "; per user: " << userWhy
                                                  << "): the program starts without it";
        return TOutcome::Unavailable;
    }
    if (inFolder == TOutcome::Unavailable)
        qCInfo(lcPlatform).noquote().nospace() << "Single-instance lock for " << place << " only in " << FUserFolder
                                               << " (in the folder: " << inFolderWhy << ")";
    return TOutcome::Taken;
}

bool TSingleInstance::HoldsFileAt(const QString &path) const
{
    struct stat named {};
    if (::lstat(QFile::encodeName(path).constData(), &named) != 0)
        return false;
    for (const THeld &held : FHeld) {
        struct stat opened {};
        if (::fstat(held.Fd.Get(), &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            return true;
    }
    return false;
}

TSingleInstance::TOutcome TSingleInstance::TakeFile(const QString &path, const QString &folder, QString &why)
{
    // One file reached twice (the data folder is the folder of "App.ini", or a
    // link leads there): a second lock of this process would wait for its first.
    if (HoldsFileAt(path))
        return TOutcome::Taken;
    const QByteArray name = QFile::encodeName(path);
    // A few turns at most: each one only repeats after the holder removed the
    // file between this process's open and its lock.
    for (int turn = 0; turn < 8; ++turn) {
        bool writable = true;
        TUniqueFd fd(::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
        int error = fd.IsValid() ? 0 : errno;
        if (error == EACCES || error == EROFS) {
            // A file this account may only read (another account's, or on a disk
            // made read-only) still takes the lock.
            writable = false;
            fd.Reset(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
            if (!fd.IsValid() && errno != ENOENT)
                error = errno;
        }
        if (!fd.IsValid()) {
            why = path + QStringLiteral(": ") + SystemError(error);
            return TOutcome::Unavailable;
        }
        struct stat opened {};
        if (::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
            why = path + QStringLiteral(": not a plain file");
            return TOutcome::Unavailable;
        }
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return TOutcome::HeldElsewhere;
            why = path + QStringLiteral(": ") + SystemError(errno);
            return TOutcome::Unavailable;
        }
        struct stat named {};
        if (::lstat(name.constData(), &named) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
            continue; // the file was removed by the process that held it: try the name again
        if (writable) {
            // Another account may need to take it over after this one, or to find it held.
            if (opened.st_uid == ::geteuid() && (opened.st_mode & 07777) != 0644)
                (void)::fchmod(fd.Get(), 0644);
            // Who holds it and for which folder, for a person who looks.
            const QByteArray holder = QByteArray::number(qint64(::getpid())) + '\n' + QFile::encodeName(folder) + '\n';
            if (::ftruncate(fd.Get(), 0) != 0 || ::write(fd.Get(), holder.constData(), size_t(holder.size())) < 0)
                qCDebug(lcPlatform) << "the lock file does not name its holder:" << std::strerror(errno);
        }
        FHeld.push_back({path, std::move(fd)});
        return TOutcome::Taken;
    }
    why = path + QStringLiteral(": its file keeps being replaced");
    return TOutcome::Unavailable;
}

bool TSingleInstance::IsLocked() const
{
    return !FHeld.empty();
}

QStringList TSingleInstance::LockFilePaths() const
{
    QStringList paths;
    for (const THeld &held : FHeld)
        paths.append(held.Path);
    return paths;
}

QString TSingleInstance::UserLockFolder()
{
    const QString root = qEnvironmentVariable("VORLA_ROOT");
    if (!root.isEmpty())
        return WithoutTrailingSlash(root) + QStringLiteral("/locks");
    return WithoutTrailingSlash(AccountHome()) + QStringLiteral("/.cache/Vorla/locks");
}

QString TSingleInstance::LockFileName()
{
    return SafeFileName(ProgramName) + QStringLiteral(".lock");
}

QString TSingleInstance::UserLockFileName(const QString &folder)
{
    // The machine's name too: a home folder shared between machines holds one
    // file per machine for a folder path that each machine has on its own disk.
    const QByteArray key = QSysInfo::machineHostName().toUtf8() + '\n' + QFile::encodeName(CanonicalFolder(folder));
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("vorla-") + QString::fromLatin1(hash) + QStringLiteral(".lock");
}
