#include "platform/TransferThreads.h"

#include "platform/PlatformLog.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <exception>

namespace {

// How often a wait looks at its caller's cancel condition.
constexpr int CancelPollMs = 20;

void RunGuarded(const TTransferThread::TWork &work, const std::atomic<bool> &stop)
{
    try {
        work(stop);
    } catch (const std::exception &e) {
        qCWarning(lcPlatform) << "a request on a worker thread failed:" << e.what();
    } catch (...) {
        qCWarning(lcPlatform) << "a request on a worker thread failed";
    }
}

} // namespace

TTransferThread::TTransferThread(TWork work) : FWork(std::move(work)) {}

TTransferThread::~TTransferThread()
{
    Stop();
    // Transfers look at the flag every few tens of milliseconds.
    if (!wait(QDeadlineTimer(5000))) {
        qCWarning(lcPlatform) << "a request thread is slow to stop";
        wait();
    }
}

void TTransferThread::run()
{
    RunGuarded(FWork, FStop);
}

TTransferThreads::TTransferThreads() : FContext(std::make_unique<QObject>()) {}

TTransferThreads::~TTransferThreads()
{
    // Every thread is told first, so that they end together.
    for (TJob &job : FJobs)
        job.Thread->Stop();
    FJobs.clear();
}

void TTransferThreads::Start(TTransferThread::TWork work, std::function<void()> done)
{
    FJobs.push_back(TJob{std::make_unique<TTransferThread>(std::move(work)), std::move(done)});
    TTransferThread *thread = FJobs.back().Thread.get();
    // finished comes from the worker thread; the completion is queued to ours.
    QObject::connect(thread, &QThread::finished, FContext.get(), [this, thread] { Finish(thread); },
                     Qt::QueuedConnection);
    thread->start();
}

void TTransferThreads::Finish(TTransferThread *thread)
{
    for (auto it = FJobs.begin(); it != FJobs.end(); ++it) {
        if (it->Thread.get() != thread)
            continue;
        TJob job = std::move(*it);
        FJobs.erase(it);
        job.Thread->wait(); // already at its very end
        job.Thread.reset();
        // Last: the completion may start new jobs or end the owner's wait.
        if (job.Done)
            job.Done();
        return;
    }
}

bool RunWhileHandlingEvents(const TTransferThread::TWork &work, const std::function<bool()> &cancelled)
{
    if (cancelled && cancelled())
        return false;
    std::atomic<bool> done{false};
    TTransferThread thread([&work, &done](const std::atomic<bool> &stop) {
        work(stop);
        done.store(!stop.load());
    });
    QEventLoop loop;
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer watch;
    if (cancelled) {
        QObject::connect(&watch, &QTimer::timeout, &loop, [&loop, &cancelled] {
            if (cancelled())
                loop.quit();
        });
        watch.start(CancelPollMs);
    }
    thread.start();
    // A quit of the program ends this loop too (and one asked before returns at
    // once); the thread is then stopped and waited for.
    loop.exec();
    watch.stop();
    thread.Stop();
    thread.wait();
    return done.load();
}
