#include "content/DownloadInstall.h"

#include "base/Log.h"
#include "platform/HttpDownload.h"
#include "storage/Files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

TDownloadInstall Failure(const QString &temporary, const QString &detail)
{
    RemoveFileIfPresent(temporary);
    TDownloadInstall result;
    result.Detail = detail;
    qCWarning(lcVorla) << "download not installed:" << detail;
    return result;
}

// rename(2): replaces a file already at to in one step.
bool RenameReplacing(const QString &from, const QString &to, QString &error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// target + ".bad", or the first of ".bad1", ".bad2" ... that is free.
QString AsideName(const QString &target)
{
    const QString base = target + QStringLiteral(".bad");
    QString name = base;
    for (int n = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + QString::number(n);
    return name;
}

bool IsGood(const QString &path, TLessonFileKind kind, QString &detail)
{
    const TLessonFileCheck check = CheckOutsideLessonFile(path, kind);
    detail = check.Detail;
    return check.Verdict == TLessonFileVerdict::Good;
}

} // namespace

TDownloadInstall InstallDownloadedFile(const QString &target, TLessonFileKind kind)
{
    const QString temporary = DownloadTempFile(target);
    const QFileInfo downloaded(temporary);
    if (downloaded.isSymLink() || !downloaded.isFile())
        return Failure(temporary, QStringLiteral("no downloaded file %1").arg(temporary));
    if (downloaded.size() == 0)
        return Failure(temporary, QStringLiteral("the downloaded file %1 is empty").arg(temporary));
    QString detail;
    if (!IsGood(temporary, kind, detail))
        return Failure(temporary, QStringLiteral("%1 is no lesson file: %2").arg(temporary, detail));

    TDownloadInstall result;
    const QFileInfo present(target);
    if (present.isSymLink() || (present.exists() && !present.isFile()))
        return Failure(temporary, QStringLiteral("%1 is not a plain file").arg(target));
    if (present.exists() && present.size() > 0) {
        if (IsGood(target, kind, detail)) {
            RemoveFileIfPresent(temporary);
            result.Outcome = TDownloadInstallOutcome::KeptPresent;
            return result;
        }
        const QString aside = AsideName(target);
        QString error;
        if (!RenameReplacing(target, aside, error))
            return Failure(temporary, QStringLiteral("cannot put %1 aside: %2").arg(target, error));
        qCWarning(lcVorla) << "a damaged" << target << "was put aside as" << aside << ":" << detail;
        result.SetAside = aside;
    }
    QString error;
    if (!RenameReplacing(temporary, target, error))
        return Failure(temporary, QStringLiteral("cannot rename %1: %2").arg(temporary, error));
    result.Outcome = TDownloadInstallOutcome::Installed;
    return result;
}
