#include "screens/lessons/LessonDownload.h"

#include "base/Log.h"
#include "content/DownloadedFileInstall.h"
#include "learning/LearningSession.h"
#include "platform/HttpDownload.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/ServerRequests.h"

#include <QFileInfo>

TDownloadFiles DownloadFilesFor(const TDownloadLesson &lesson)
{
    const QString id = QString::number(lesson.Id);
    return TDownloadFiles{GetLessonDbPathFor(id), GetLessonSoundDbPath(id, lesson.Accent),
                          lesson.Code + QStringLiteral(".dat"),
                          lesson.Code + QStringLiteral("_") + lesson.Accent + QStringLiteral(".snd")};
}

bool IsFilePresent(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.size() > 0;
}

QString DownloadAccent(const QString &accentSetting)
{
    const QString accent = AccentFileId(accentSetting);
    return accent.isEmpty() ? QStringLiteral("us") : accent;
}

QString CountdownCaption(int ticks)
{
    const int left = TLessonDownload::CountdownSeconds - ticks;
    QString number = QString::number(left);
    if (number.size() == 1)
        number.prepend(u' ');
    return QStringLiteral("Bắt đầu học sau ") + number + QStringLiteral(" giây");
}

namespace {

// Deletes a file that is there but empty (a download before this one left nothing).
void RemoveIfEmpty(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && info.isFile() && info.size() == 0)
        RemoveFileIfPresent(path);
}

} // namespace

TLessonDownload::TLessonDownload(TLessonDownloadView &view, TDownloadStarter &starter, TLearningSession &session)
    : FView(view), FStarter(starter), FSession(session), FCountdown(CreateTimer())
{
    FCountdown->SetInterval(1000);
    FCountdown->OnTimer = [this] { CountdownTick(); };
}

TLessonDownload::~TLessonDownload()
{
    FStarter.StopAll();
}

QString TLessonDownload::AccentLabel(const QString &accent)
{
    return accent == u"us" ? QStringLiteral("Giọng Mỹ") : QStringLiteral("Giọng Anh");
}

QString TLessonDownload::AccentHint(const QString &accent)
{
    return QStringLiteral("Bạn chọn phát âm ") + AccentLabel(accent)
           + QStringLiteral(". Vorla đang tải file âm thanh. Bạn vui lòng đợi...");
}

void TLessonDownload::Start(const TDownloadLesson &lesson)
{
    FLesson = lesson;
    FLesson.Accent = DownloadAccent(lesson.Accent);
    FFiles = DownloadFilesFor(FLesson);
    FClosed = false;
    FView.ShowAccent(AccentLabel(FLesson.Accent), AccentHint(FLesson.Accent));
    FDataReady = false;
    FSoundReady = false;
    FCountdownTicks = 0;
    FCountdown->SetEnabled(false);
    FView.SetDataProgress(0);
    FView.SetSoundProgress(0);
    FView.ShowDownloading();
    FSession.SoundDownloadFailed = false;
    StartDownloads();
}

void TLessonDownload::StartDownloads()
{
    if (IsFilePresent(FFiles.DataFile)) {
        FDataReady = true;
        FView.SetDataProgress(100);
        StartSoundOrFinish();
        return;
    }
    RemoveIfEmpty(FFiles.DataFile);
    if (!StartWorker(true))
        FinishDownload();
}

// The sound store in place, or its download started; the end when neither.
void TLessonDownload::StartSoundOrFinish()
{
    if (IsFilePresent(FFiles.SoundFile)) {
        FSoundReady = true;
        FView.SetSoundProgress(100);
        FinishDownload();
        return;
    }
    RemoveIfEmpty(FFiles.SoundFile);
    if (!StartWorker(false))
        FinishDownload();
}

bool TLessonDownload::StartWorker(bool data)
{
    const QString &file = data ? FFiles.DataFile : FFiles.SoundFile;
    if (file.isEmpty())
        return false;
    const QString url = StreamDownloadRequestUrl(data ? FFiles.DataServerName : FFiles.SoundServerName);
    // A full bar means the file is in place: the transfer fills it to 99 at most
    // (its count takes the request and the headers in, and an error page has a
    // length of its own); the install step fills it or empties it.
    auto progress = [this, data](int transferred) {
        const int percent = qBound(0, transferred, 99);
        if (data)
            FView.SetDataProgress(percent);
        else
            FView.SetSoundProgress(percent);
    };
    auto done = [this, data] {
        if (data)
            DataDownloaded();
        else
            SoundDownloaded();
    };
    return FStarter.Start(QString::fromLatin1(data ? DownloadKindData : DownloadKindSound), url,
                          DownloadTempFile(file), progress, done);
}

void TLessonDownload::DataDownloaded()
{
    if (FClosed)
        return;
    FDataReady = false;
    FSoundReady = false;
    if (!InstallDownloadedFile(DownloadTempFile(FFiles.DataFile), FFiles.DataFile, TLessonFileKind::Words).Ok()) {
        FView.SetDataProgress(0);
        FinishDownload();
        return;
    }
    FDataReady = true;
    FView.SetDataProgress(100);
    StartSoundOrFinish();
}

void TLessonDownload::SoundDownloaded()
{
    if (FClosed)
        return;
    FSoundReady =
        InstallDownloadedFile(DownloadTempFile(FFiles.SoundFile), FFiles.SoundFile, TLessonFileKind::Sounds).Ok();
    FView.SetSoundProgress(FSoundReady ? 100 : 0);
    FinishDownload();
}

void TLessonDownload::FinishDownload()
{
    if (FDataReady && FSoundReady) {
        FView.ShowDone(FLesson.Name);
        FCountdown->SetEnabled(true);
        return;
    }
    FSession.SoundDownloadFailed = true;
    FView.CloseWindow();
}

void TLessonDownload::CountdownTick()
{
    FView.SetCountdownCaption(CountdownCaption(FCountdownTicks));
    ++FCountdownTicks;
    if (FCountdownTicks >= CountdownSeconds)
        LearnNow();
}

void TLessonDownload::LearnNow()
{
    FView.CloseWindow();
}

void TLessonDownload::WindowClosed()
{
    if (FClosed)
        return;
    FClosed = true;
    FStarter.StopAll();
    FCountdown->SetEnabled(false);
    FCountdownTicks = 0;
    // A window closed before both files came ends without them.
    if (!(FDataReady && FSoundReady))
        FSession.SoundDownloadFailed = true;
}
