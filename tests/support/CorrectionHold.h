#pragma once

// Holds a run of word corrections (TCorrectionSteps::OnPoint) at its points, so
// that a test acts while the worker holds the lesson's write lock inside a step,
// or between two steps, without sleeping: the worker waits on a condition until
// the test lets it pass. The waits end by themselves only after a long ceiling,
// which only a broken test reaches.

#include "storage/LessonStore.h"
#include "storage/SqliteStatement.h"

#include <QList>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

class TCorrectionHold
{
public:
    using TPoint = TCorrectionSteps::TPoint;

    TCorrectionHold() = default;
    ~TCorrectionHold() { PassAll(); }
    TCorrectionHold(const TCorrectionHold &) = delete;
    TCorrectionHold &operator=(const TCorrectionHold &) = delete;

    // For TCorrectionSteps::OnPoint: every point holds the worker until passed.
    std::function<void(TPoint, int)> Hook()
    {
        return [this](TPoint point, int kept) {
            std::unique_lock lock(FMutex);
            if (point == TPoint::InsideStep) {
                ++FInside;
                FChanged.notify_all();
                FChanged.wait_for(lock, kCeiling, [this] { return FAll || FInsidePass >= FInside; });
                return;
            }
            ++FEnded;
            if (point == TPoint::Committed)
                FKeptAtCommits << kept;
            else
                ++FRolledBack;
            FChanged.notify_all();
            FChanged.wait_for(lock, kCeiling, [this] { return FAll || FEndedPass >= FEnded; });
        };
    }

    // Waits until the worker is held inside a step (the count-th one reached).
    bool AwaitInside(int count = 1)
    {
        std::unique_lock lock(FMutex);
        return FChanged.wait_for(lock, kCeiling, [&] { return FInside >= count; });
    }
    // Lets the step held inside go on, and waits until it has ended (committed, or
    // rolled back to give way); the worker is then held there.
    bool EndHeldStep()
    {
        std::unique_lock lock(FMutex);
        const int ended = FEnded + 1;
        FInsidePass = FInside;
        FChanged.notify_all();
        return FChanged.wait_for(lock, kCeiling, [&] { return FEnded >= ended; });
    }
    // Lets the worker go on from the end of a step, and waits until it is held
    // inside the next one.
    bool EnterNextStep()
    {
        std::unique_lock lock(FMutex);
        const int inside = FInside + 1;
        FEndedPass = FEnded;
        FChanged.notify_all();
        return FChanged.wait_for(lock, kCeiling, [&] { return FInside >= inside; });
    }
    // Holds nothing from now on.
    void PassAll()
    {
        std::unique_lock lock(FMutex);
        FAll = true;
        FChanged.notify_all();
    }
    bool StepHeld()
    {
        std::unique_lock lock(FMutex);
        return !FAll && FInsidePass < FInside;
    }

    QList<int> KeptAtCommits()
    {
        std::unique_lock lock(FMutex);
        return FKeptAtCommits;
    }
    int RolledBack()
    {
        std::unique_lock lock(FMutex);
        return FRolledBack;
    }

    // The busy wait of the program's own writes on this (the test's) thread: its
    // first wait while a step is held lets that step end, so the write gets in at
    // its next attempt; other threads' waits pass at once. Counts this thread's waits.
    TSQLite3BusySleep WriterSleep()
    {
        QThread *const writer = QThread::currentThread();
        return [this, writer](int) {
            if (QThread::currentThread() != writer)
                return;
            ++WriterWaits;
            if (StepHeld())
                EndHeldStep();
        };
    }
    int WriterWaits = 0;

private:
    static constexpr std::chrono::seconds kCeiling{60};

    std::mutex FMutex;
    std::condition_variable FChanged;
    int FInside = 0;
    int FInsidePass = 0;
    int FEnded = 0;
    int FEndedPass = 0;
    bool FAll = false;
    QList<int> FKeptAtCommits;
    int FRolledBack = 0;
};
