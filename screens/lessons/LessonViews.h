#pragma once

#include "screens/lessons/LessonSwitch.h"

#include <functional>
#include <utility>

class TStatisticsRefresh;
class TStepWindows;
class TWordTable;
class TWordWall;

// The program's windows as a lesson switch refreshes them: the word table's list
// read again, the statistics' figures, the step window's start.
class TProgramLessonViews final : public TLessonViews
{
public:
    TProgramLessonViews(TWordTable &table, TWordWall &wall, TStatisticsRefresh &statistics, TStepWindows &steps);

    int WordTableKind() const override;
    void ReloadWordTable() override;
    int WordWallKind() const override;
    void RefreshStatistics() override;
    // The lesson manager's list filled again, through the call the manager gives when
    // it is built (nothing before).
    void RefillLessonList() override;
    void SetLessonListRefill(std::function<void()> refill) { FRefillLessonList = std::move(refill); }
    void PressStepStart() override;

private:
    TWordTable &FTable;
    TWordWall &FWall;
    TStatisticsRefresh &FStatistics;
    TStepWindows &FSteps;
    std::function<void()> FRefillLessonList;
};
