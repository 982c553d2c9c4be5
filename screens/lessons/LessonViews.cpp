#include "screens/lessons/LessonViews.h"

#include "screens/exercises/ExercisePorts.h"
#include "screens/statistics/StatisticsRefresh.h"
#include "screens/wordtable/WordTable.h"

TProgramLessonViews::TProgramLessonViews(TWordTable &table, TStatisticsRefresh &statistics, TStepWindows &steps)
    : FTable(table), FStatistics(statistics), FSteps(steps)
{
}

int TProgramLessonViews::WordTableKind() const
{
    return FTable.ListKind();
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
