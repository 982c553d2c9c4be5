#include "content/DownloadedFileInstall.h"

#include "base/Log.h"
#include "storage/Files.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

TInstallResult Result(TInstallOutcome outcome, const QString &detail = {})
{
    if (!detail.isEmpty())
        qCWarning(lcVorla).noquote() << "downloaded file not installed:" << detail;
    return TInstallResult{outcome, detail};
}

// A regular file (not a link, not a folder) with at least one byte.
bool IsNonEmptyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isSymLink() && info.isFile() && info.size() > 0;
}

// Renames source over target in one step (an existing target is replaced).
bool RenameReplacing(const QString &source, const QString &target)
{
    return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
}

} // namespace

TInstallResult InstallDownloadedFile(const QString &tempPath, const QString &target, TLessonFileKind kind)
{
    if (tempPath.isEmpty() || target.isEmpty() || tempPath == target)
        return Result(TInstallOutcome::Refused, QStringLiteral("no file named"));
    if (!IsNonEmptyFile(tempPath)) {
        RemoveFileIfPresent(tempPath);
        return Result(TInstallOutcome::Refused, tempPath + QStringLiteral(": missing or empty"));
    }
    const TLessonFileCheck check = CheckOutsideLessonFile(tempPath, kind);
    if (check.Verdict != TLessonFileVerdict::Good) {
        RemoveFileIfPresent(tempPath);
        return Result(TInstallOutcome::Refused, tempPath + QStringLiteral(": ") + check.Detail);
    }

    QString setAside;
    const QFileInfo present(target);
    if (present.exists() || present.isSymLink()) {
        if (IsNonEmptyFile(target) && CheckOutsideLessonFile(target, kind).Verdict == TLessonFileVerdict::Good) {
            RemoveFileIfPresent(tempPath);
            return Result(TInstallOutcome::KeptExisting);
        }
        // An empty file is nothing to keep; anything else goes aside, never deleted,
        // and never over what an earlier download put aside.
        if (IsNonEmptyFile(target) || present.isSymLink()) {
            setAside = SetFileAside(target);
            if (setAside.isEmpty()) {
                RemoveFileIfPresent(tempPath);
                return Result(TInstallOutcome::Failed, target + QStringLiteral(": not put aside"));
            }
            qCInfo(lcVorla).noquote() << "downloaded file: the file in the way put aside as" << setAside;
        }
    }
    if (!RenameReplacing(tempPath, target)) {
        RemoveFileIfPresent(tempPath);
        // The file put aside takes its name back.
        if (!setAside.isEmpty() && !MoveFileAsNew(setAside, target))
            qCWarning(lcVorla).noquote() << "downloaded file: left aside as" << setAside;
        return Result(TInstallOutcome::Failed, target + QStringLiteral(": rename failed"));
    }
    TInstallResult result = Result(TInstallOutcome::Installed);
    result.SetAside = setAside;
    return result;
}
