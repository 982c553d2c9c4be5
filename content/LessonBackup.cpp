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
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int BackupNoticeWaitMs = 5000;
// More archives at once gain little: the disk and the memory bus are shared.
constexpr std::size_t MaxArchiveThreads = 4;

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
    // Every archive is laid out here, in the catalogue's order; a lesson whose name file
    // cannot be written ends the list (and the backup, after the ones before it).
    QSet<QString> taken;
    std::vector<TArchiveJob> jobs;
    bool prepared = true;
    for (const auto &[id, name] : std::as_const(lessons)) {
        TArchiveJob job;
        job.Archive = folder + u'/' + BackupArchiveName(name, taken);
        if (!PrepareArchive(job, id, name)) {
            prepared = false;
            break;
        }
        jobs.push_back(std::move(job));
    }

    // The files are read whole while the archives are written: the program's own
    // connections to them are closed first (a store is written only through them).
    const bool lessonOpen = FState.LessonDatabase && FState.LessonDatabase->Connected();
    if (FState.SoundDatabase)
        FState.SoundDatabase->Disconnect();
    if (FState.LessonDatabase)
        FState.LessonDatabase->Disconnect();
    const std::size_t written = WriteArchives(jobs);
    if (lessonOpen)
        FState.LessonDatabase->Connect();
    if (!prepared || written < jobs.size()) {
        ShowErrorBox(QStringLiteral("Có lỗi xảy ra khi backup dữ liệu!"));
        return folder;
    }
    FNotices.ShowInfo(QStringLiteral("Đã sao lưu dữ liệu!"));
    if (!OpenFile(folder))
        qCWarning(lcVorla).noquote() << "backup folder not opened:" << folder;
    return folder;
}

bool TLessonBackup::PrepareArchive(TArchiveJob &job, qint32 id, const QString &name)
{
    const QString idText = QString::number(id);
    const QString words = GetLessonDbPathFor(idText);
    for (const QString &file : {GetLessonSoundDbPath(idText, QStringLiteral("us")),
                                GetLessonSoundDbPath(idText, QStringLiteral("uk")), words}) {
        if (!file.isEmpty() && QFileInfo(file).isFile())
            job.Files.append({LessonArchiveEntryName(QFileInfo(file).fileName(), id), file});
    }
    // The name file is written anew for every lesson: a stale one would name another lesson.
    QFile nameFile(GetLessonIniPath());
    if (!WriteLessonIni(name) || !nameFile.open(QIODevice::ReadOnly)) {
        qCWarning(lcVorla).noquote() << "lesson name file not written:" << GetLessonIniPath();
        return false;
    }
    job.NameFile = nameFile.readAll();
    if (QFileInfo(words).isFile())
        job.ReadMe = GetExeFolder() + QLatin1String(LessonArchive::ReadMeEntry);
    return true;
}

std::size_t TLessonBackup::WriteArchives(const std::vector<TArchiveJob> &jobs)
{
    // Each archive costs mostly its checksum and copies, so several are written at once.
    // The first that fails ends the backup as if they had been written one after another:
    // no later one is started, and those that were already running are removed again.
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstFailed{jobs.size()};
    std::vector<char> done(jobs.size(), 0);
    const auto work = [&] {
        for (std::size_t i = next++; i < jobs.size() && i < firstFailed.load(); i = next++) {
            if (WriteLessonArchive(jobs[i])) {
                done[i] = 1;
                continue;
            }
            for (std::size_t failed = firstFailed.load(); i < failed && !firstFailed.compare_exchange_weak(failed, i);)
                ;
        }
    };
    const std::size_t threads =
        std::min<std::size_t>({MaxArchiveThreads, std::size_t(std::max(1, QThread::idealThreadCount())), jobs.size()});
    {
        std::vector<std::jthread> helpers; // joined when they go out of scope
        for (std::size_t t = 1; t < threads; ++t)
            helpers.emplace_back(work);
        work();
    }
    const std::size_t written = firstFailed.load();
    for (std::size_t i = written; i < jobs.size(); ++i)
        if (done[i])
            QFile::remove(jobs[i].Archive);
    return written;
}

bool TLessonBackup::WriteLessonArchive(const TArchiveJob &job)
{
    TLessonArchiveWriter writer(job.Archive);
    if (!writer.IsOpen()) {
        qCWarning(lcVorla).noquote() << "archive not made:" << job.Archive << writer.Error();
        return false;
    }
    for (const auto &[entry, file] : job.Files) {
        if (!writer.AddFile(entry, file)) {
            qCWarning(lcVorla).noquote() << "archive entry not added:" << file << writer.Error();
            return false;
        }
    }
    if (!writer.AddBytes(QLatin1String(LessonArchive::NameEntry), job.NameFile)) {
        qCWarning(lcVorla).noquote() << "lesson name not added:" << writer.Error();
        return false;
    }
    if (!job.ReadMe.isEmpty() && !writer.AddFile(QLatin1String(LessonArchive::ReadMeEntry), job.ReadMe)) {
        qCWarning(lcVorla).noquote() << "read-me not added:" << writer.Error();
        return false;
    }
    if (!writer.Save()) {
        qCWarning(lcVorla).noquote() << "archive not written:" << job.Archive << writer.Error();
        return false;
    }
    return true;
}
