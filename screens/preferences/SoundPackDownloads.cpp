#include "screens/preferences/SoundPackDownloads.h"

#include "base/Log.h"
#include "platform/HttpDownload.h"
#include "storage/Folders.h"
#include "storage/ServerRequests.h"

#include <QRegularExpression>

QString SoundPackServerFile(const QString &lessonCode, const QString &accent)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const QString accentId = AccentFileId(accent);
    if (accentId.isEmpty() || !plain.match(lessonCode).hasMatch())
        return {};
    return lessonCode + u'_' + accentId + QStringLiteral(".snd");
}

TSoundPackDownloads::TSoundPackDownloads(TProgress progress, TEnded ended)
    : FProgress(std::move(progress)), FEnded(std::move(ended))
{
}

TSoundPackDownloads::~TSoundPackDownloads() = default; // each worker stops and is waited for

TSoundPackDownloads::TStart TSoundPackDownloads::Start(const TSoundPackJob &job, const QString &serverFile)
{
    if (IsRunning(job.Target))
        return TStart::AlreadyRunning;
    if (serverFile.isEmpty() || job.Target.isEmpty())
        return TStart::NotStarted;
    try {
        auto thread = std::make_unique<THTTPDownload>(StreamDownloadRequestUrl(serverFile),
                                                      QString::fromLatin1(DownloadKindSound),
                                                      DownloadTempFile(job.Target));
        THTTPDownload *worker = thread.get();
        connect(worker, &THTTPDownload::Progress, this, [this, job](int percent, qint64 bytes, qint64 size) {
            if (FProgress)
                FProgress(job, percent, bytes, size);
        });
        const QString target = job.Target;
        // Every progress report is queued before Done, so the end comes last.
        connect(worker, &THTTPDownload::Done, this, [this, target](bool) { Ended(target); }, Qt::QueuedConnection);
        FWorkers[job.Target] = TWorker{job, std::move(thread)};
        worker->start();
        return TStart::Started;
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "the sound pack download did not start:" << e.what();
        FWorkers.erase(job.Target);
        return TStart::NotStarted;
    }
}

void TSoundPackDownloads::Ended(const QString &target)
{
    const auto found = FWorkers.find(target);
    if (found == FWorkers.end())
        return;
    const TSoundPackJob job = found->second.Job;
    // The thread is at its very end: waiting for it takes no time.
    std::unique_ptr<THTTPDownload> thread = std::move(found->second.Thread);
    FWorkers.erase(found);
    thread->wait();
    thread.reset();
    if (FEnded)
        FEnded(job);
}
