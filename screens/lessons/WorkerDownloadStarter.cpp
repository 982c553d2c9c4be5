#include "screens/lessons/WorkerDownloadStarter.h"

#include "base/Log.h"
#include "platform/HttpDownload.h"
#include "storage/Files.h"

namespace {

struct TDepth
{
    int &Depth;
    explicit TDepth(int &depth) : Depth(depth) { ++Depth; }
    ~TDepth() { --Depth; }
};

} // namespace

TWorkerDownloadStarter::TWorkerDownloadStarter() : FContext(std::make_unique<QObject>())
{
}

TWorkerDownloadStarter::~TWorkerDownloadStarter()
{
    StopAll();
}

bool TWorkerDownloadStarter::Start(const QString &kind, const QString &url, const QString &target,
                                   TProgress progress, TDone done)
{
    try {
        auto *worker = new THTTPDownload(url, kind, target, FContext.get()); // owned by the context
        QObject::connect(worker, &THTTPDownload::Progress, FContext.get(),
                         [this, progress](int percent, qint64, qint64) {
                             const TDepth inCall(FCallDepth);
                             if (progress)
                                 progress(percent);
                         });
        QObject::connect(worker, &THTTPDownload::Done, FContext.get(), [this, done](bool) {
            const TDepth inCall(FCallDepth);
            if (done)
                done();
        });
        FWorkers.push_back(worker);
        worker->start();
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "download worker not started:" << e.what();
        return false;
    }
}

void TWorkerDownloadStarter::StopAll()
{
    if (FWorkers.empty())
        return;
    // The workers leave with their receiver: no call of theirs is delivered after this,
    // not even one already queued.
    std::unique_ptr<QObject> context = std::exchange(FContext, std::make_unique<QObject>());
    for (THTTPDownload *worker : FWorkers) {
        worker->disconnect(context.get());
        worker->Stop();
    }
    for (THTTPDownload *worker : FWorkers) {
        worker->wait();
        RemoveFileIfPresent(worker->Target());
    }
    FWorkers.clear();
    // Called from a worker's own call, the receiver goes once that event is done with.
    if (FCallDepth > 0)
        context.release()->deleteLater();
}

int TWorkerDownloadStarter::Running() const
{
    int running = 0;
    for (const THTTPDownload *worker : FWorkers)
        running += worker->isRunning() ? 1 : 0;
    return running;
}
