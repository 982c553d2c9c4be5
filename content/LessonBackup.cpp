#include "content/LessonBackup.h"

#include "base/DateHelpers.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "base/Wait.h"
#include "content/LessonArchive.h"
#include "platform/Shell.h"
#include "storage/Files.h"
#include "storage/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

constexpr int BackupNoticeWaitMs = 5000;

QString FolderErrorText(const QString &folder)
{
    return QStringLiteral("Rất tiếc không thể sao lưu dữ liệu bài học!\r\nVui lòng kiểm tra quyền người dùng. "
                          "Vorla không thể tạo thư mục : ")
           + folder;
}

bool MakeFolder(const QString &folder)
{
    return QFileInfo(folder).isDir() || QDir().mkdir(folder);
}

} // namespace

TLessonBackup::TLessonBackup(TMainWindowState &state, TNotices &notices) : FState(state), FNotices(notices)
{
}

QString TLessonBackup::Stamp()
{
    QString stamp = NowStr();
    return stamp.remove(u'-').remove(u':').remove(u' ');
}

QString TLessonBackup::BackupLessons()
{
    const QString stamp = Stamp();
    const QString backup = GetExeFolder() + QStringLiteral("Backup");
    if (!MakeFolder(backup)) {
        ShowErrorBox(FolderErrorText(backup));
        return {};
    }
    // A second backup within the same second gets a folder of its own.
    QString folder = backup + u'/' + stamp;
    for (int n = 2; QFileInfo::exists(folder) || QFileInfo(folder).isSymLink(); ++n)
        folder = backup + u'/' + stamp + QStringLiteral("-%1").arg(n);
    if (!QDir().mkdir(folder)) {
        ShowErrorBox(FolderErrorText(folder));
        return {};
    }

    FNotices.ShowNotice(QStringLiteral("Đang sao lưu dữ liệu. Vui lòng đợi..."));
    WaitWithMessages(BackupNoticeWaitMs);

    QList<QPair<qint32, QString>> lessons;
    try {
        lessons = FState.MainDatabase->ReadLessonNames();
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "lesson catalogue not read for the backup:" << e.what();
        ShowErrorBox(QStringLiteral("Có lỗi xảy ra khi backup dữ liệu!"));
        return folder;
    }
    QSet<QString> taken;
    for (const auto &[id, name] : std::as_const(lessons)) {
        const QString archive = folder + u'/' + BackupArchiveName(name, taken);
        // The files are read whole while the archive is written: the program's own
        // connections to them are closed first (a store is written only through them).
        const bool lessonOpen = FState.LessonDatabase && FState.LessonDatabase->Connected();
        if (FState.SoundDatabase)
            FState.SoundDatabase->Disconnect();
        if (FState.LessonDatabase)
            FState.LessonDatabase->Disconnect();
        const bool written = WriteLessonArchive(archive, id, name);
        if (lessonOpen)
            FState.LessonDatabase->Connect();
        if (!written) {
            ShowErrorBox(QStringLiteral("Có lỗi xảy ra khi backup dữ liệu!"));
            return folder;
        }
    }
    FNotices.ShowInfo(QStringLiteral("Đã sao lưu dữ liệu!"));
    if (!OpenFile(folder))
        qCWarning(lcVorla).noquote() << "backup folder not opened:" << folder;
    return folder;
}

bool TLessonBackup::WriteLessonArchive(const QString &archivePath, qint32 id, const QString &name)
{
    TLessonArchiveWriter writer(archivePath);
    if (!writer.IsOpen()) {
        qCWarning(lcVorla).noquote() << "archive not made:" << archivePath << writer.Error();
        return false;
    }
    const QString idText = QString::number(id);
    const QString words = GetLessonDbPathFor(idText);
    const QStringList files{GetLessonSoundDbPath(idText, QStringLiteral("us")),
                            GetLessonSoundDbPath(idText, QStringLiteral("uk")), words};
    for (const QString &file : files) {
        if (file.isEmpty() || !QFileInfo(file).isFile())
            continue;
        if (!writer.AddFile(LessonArchiveEntryName(QFileInfo(file).fileName(), id), file)) {
            qCWarning(lcVorla).noquote() << "archive entry not added:" << file << writer.Error();
            return false;
        }
    }
    // The name file is written anew for every lesson: a stale one would name another lesson.
    if (!WriteLessonIni(name)) {
        qCWarning(lcVorla).noquote() << "lesson name file not written:" << GetLessonIniPath();
        return false;
    }
    if (!writer.AddFile(QLatin1String(LessonArchive::NameEntry), GetLessonIniPath()))
        return false;
    if (QFileInfo(words).isFile()
        && !writer.AddFile(QLatin1String(LessonArchive::ReadMeEntry),
                           GetExeFolder() + QLatin1String(LessonArchive::ReadMeEntry))) {
        qCWarning(lcVorla).noquote() << "read-me not added:" << writer.Error();
        return false;
    }
    if (!writer.Save()) {
        qCWarning(lcVorla).noquote() << "archive not written:" << archivePath << writer.Error();
        return false;
    }
    return true;
}
