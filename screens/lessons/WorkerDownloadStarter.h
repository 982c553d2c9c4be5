#pragma once

#include "screens/lessons/LessonDownload.h"

#include <QObject>

#include <vector>

class THTTPDownload;

// Download workers on threads of their own (platform/HttpDownload.h), owned here:
// their progress and their end come back on the GUI thread; StopAll, and the
// destructor, stop every worker still running, wait for it and remove its ".tmp".
class TWorkerDownloadStarter final : public TDownloadStarter
{
public:
    TWorkerDownloadStarter();
    ~TWorkerDownloadStarter() override;
    TWorkerDownloadStarter(const TWorkerDownloadStarter &) = delete;
    TWorkerDownloadStarter &operator=(const TWorkerDownloadStarter &) = delete;

    bool Start(const QString &kind, const QString &url, const QString &target, TProgress progress,
               TDone done) override;
    void StopAll() override;

    // Workers started and not yet stopped or ended.
    int Running() const;

private:
    // The receiver of the workers' signals: deleted with them, so that nothing of a
    // stopped worker arrives afterwards.
    std::unique_ptr<QObject> FContext;
    std::vector<THTTPDownload *> FWorkers; // children of FContext
    int FCallDepth = 0;                    // inside a worker's call
};
