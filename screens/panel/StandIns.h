#pragma once

#include "base/Timer.h"
#include "learning/MainWindowState.h"
#include "screens/exercises/ExerciseControl.h"
#include "screens/panel/MainWindowPorts.h"
#include "screens/statistics/StatisticsRefresh.h"

#include <functional>
#include <utility>

// Stand-ins for the windows that are not built yet. They show nothing, take no
// hold on the loop, but keep the data side effects that the learning loop
// relies on, so the program runs the whole learning road.

// The word wall (its closing, its stop label and its speed panel), the
// consolidation lists and the lesson's progress go to the wall, the word lists
// and the lessons. Those are built on the ports this stand-in is one of, so it
// reaches them through the calls it is given; only the welcome is left to come.
class TStandInOtherWindows final : public TOtherWindows
{
public:
    struct TTargets
    {
        std::function<void(int)> OpenConsolidationList;
        std::function<void()> CloseWordList;
        std::function<void()> UpdateLessonProgress;
        std::function<void(bool)> SetWordListStopHeld;
        std::function<void(const TSpeedInput &, const QString &, int)> ShowWordWallSpeed;
    };

    TStandInOtherWindows() = default;
    explicit TStandInOtherWindows(TTargets targets) : FTargets(std::move(targets)) {}

    void SetWordListStopHeld(bool held) override { Call(FTargets.SetWordListStopHeld, held); }
    void ShowWordWallSpeed(const TSpeedInput &speeds, const QString &summary, int intervalMs) override
    {
        Call(FTargets.ShowWordWallSpeed, speeds, summary, intervalMs);
    }
    void CloseWordList() override { Call(FTargets.CloseWordList); }
    void OpenConsolidationList(int kind) override { Call(FTargets.OpenConsolidationList, kind); }
    void ShowWelcome() override {}
    void UpdateLessonProgress() override { Call(FTargets.UpdateLessonProgress); }

private:
    template <class TCall, class... TArgs>
    static void Call(const TCall &call, const TArgs &...args)
    {
        if (call)
            call(args...);
    }

    const TTargets FTargets;
};

// --- Exercises: the windows that come later -------------------------------------------------

// Help topics and the drag-to-match word cards are not built yet: topics show
// nothing; a dealt card is matched at once (its pair stored right) so the
// practice still ends. The statistics' refresh goes to its relay.
class TStandInExerciseExtras final : public TExerciseExtras
{
public:
    TStandInExerciseExtras(TMainWindowState &state, TStatisticsRefresh &statistics)
        : FState(state), FStatistics(statistics)
    {
    }
    void ShowHelpTopic(int) override {}
    void HideHelpTopic() override {}
    void RefreshStatistics() override { FStatistics.Refresh(); }
    void DealWordCard(qint32 id) override;
    void CloseWordCards() override {}

private:
    TMainWindowState &FState;
    TStatisticsRefresh &FStatistics;
};
