#include "screens/lessons/LessonViews.h"

#include "screens/exercises/ExercisePorts.h"
#include "screens/statistics/StatisticsRefresh.h"
#include "screens/wordtable/WordTable.h"
#include "screens/wordwall/WordWall.h"

TProgramLessonViews::TProgramLessonViews(TWordTable &table, TWordWall &wall, TStatisticsRefresh &statistics,
                                         TStepWindows &steps)
    : FTable(table), FWall(wall), FStatistics(statistics), FSteps(steps)
{
}

int TProgramLessonViews::WordTableKind() const
{
    return FTable.ListKind();
}

int TProgramLessonViews::WordWallKind() const
{
    return FWall.ListKind();
}

void TProgramLessonViews::ReloadWordTable()
{
    FTable.Reload();
}

void TProgramLessonViews::RefreshStatistics()
{
    FStatistics.Refresh();
}

void TProgramLessonViews::RefillLessonList()
{
    if (FRefillLessonList)
        FRefillLessonList();
}

void TProgramLessonViews::PressStepStart()
{
    if (FSteps.IsStepWindowVisible())
        FSteps.ClickStart();
}
