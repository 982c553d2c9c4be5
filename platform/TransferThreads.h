#pragma once

// The worker threads of the download layer for the program's own requests:
// the GUI thread never waits for a server. A request runs on a worker thread
// of its own; what it gives is handed back to the thread that started it (the
// GUI thread), whose event loop goes on meanwhile.

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <list>
#include <memory>

// One piece of work on a thread of its own. The work gets a flag that Stop
// raises; it passes the flag to its transfers, which then end soon.
class TTransferThread final : public QThread
{
public:
    using TWork = std::function<void(const std::atomic<bool> &stop)>;
    explicit TTransferThread(TWork work);
    // Stops the work and waits for the thread.
    ~TTransferThread() override;
    TTransferThread(const TTransferThread &) = delete;
    TTransferThread &operator=(const TTransferThread &) = delete;

    void Stop() { FStop.store(true); }

protected:
    void run() override;

private:
    TWork FWork;
    std::atomic<bool> FStop{false};
};

// The worker threads of one owner (an exchange, the word-sound player). Each
// job's work runs on a worker thread; its completion runs afterwards on the
// thread that started it, from that thread's event loop. Destroying the set
// stops every job still running and waits for it (a few tens of
// milliseconds); the completions of those jobs never run.
class TTransferThreads
{
public:
    TTransferThreads();
    ~TTransferThreads();
    TTransferThreads(const TTransferThreads &) = delete;
    TTransferThreads &operator=(const TTransferThreads &) = delete;

    // work on a worker thread, then done on this thread.
    void Start(TTransferThread::TWork work, std::function<void()> done);

    // The work gives a value that the completion takes.
    template <class T>
    void Start(std::function<T(const std::atomic<bool> &stop)> work, std::function<void(T)> done)
    {
        auto result = std::make_shared<T>();
        Start([work = std::move(work), result](const std::atomic<bool> &stop) { *result = work(stop); },
              [done = std::move(done), result] { done(std::move(*result)); });
    }

    // Jobs whose completion has not run yet.
    int Pending() const { return int(FJobs.size()); }

private:
    struct TJob
    {
        std::unique_ptr<TTransferThread> Thread;
        std::function<void()> Done;
    };
    void Finish(TTransferThread *thread);

    std::unique_ptr<QObject> FContext; // the completions run in its thread
    std::list<TJob> FJobs;
};

// Runs work on a worker thread while the calling thread goes on handling its
// events, and returns when the work is done; for a step that cannot go on
// without a reply (lesson creation in the middle of an import). Handlers run
// during the wait, as in any wait with messages. When the program quits
// meanwhile, or cancelled (looked at every few tens of milliseconds) holds, the
// work is stopped and the wait ends at once. True when the work ran to its
// end; false when it was stopped, or not started because cancelled held
// already.
bool RunWhileHandlingEvents(const TTransferThread::TWork &work, const std::function<bool()> &cancelled = {});

template <class T>
T RunWhileHandlingEvents(const std::function<T(const std::atomic<bool> &stop)> &work, bool *finished = nullptr,
                         const std::function<bool()> &cancelled = {})
{
    T result{};
    const bool ran = RunWhileHandlingEvents([&result, &work](const std::atomic<bool> &stop) { result = work(stop); },
                                            cancelled);
    if (finished)
        *finished = ran;
    return ran ? result : T{};
}
