#pragma once

#include "learning/MainWindowState.h"
#include "screens/statistics/StatisticsFigures.h"
#include "screens/statistics/StatisticsLooks.h"

#include <functional>

// What the statistics logic asks of its window.
class TStatisticsView
{
public:
    virtual ~TStatisticsView() = default;
    virtual bool IsWindowVisible() const = 0;
    virtual void ShowWindow() = 0;
    // Hides the window; it is a normal (not stay-on-top) window again.
    virtual void CloseWindow() = 0;
    virtual void ShowFigures(const TStatisticsFigures &figures) = 0;
    virtual void SetStayOnTop() = 0;
};

// What the statistics window reaches beyond itself.
struct TStatisticsLinks
{
    // Loads the word list of the kind and shows it in the word table.
    std::function<void(int kind)> OpenWordList;
    std::function<void()> OpenLessonManager;
    // The help bubble of a topic (14: statistics), and hiding it.
    std::function<void(int topic)> ShowHelpTopic;
    std::function<void()> HideHelpTopic;
};

// The statistics window: the lesson's progress counted when it shows and at every
// refresh, each count opening its word list, the lesson manager, and the toggle
// of the panel's statistics image.
class TStatistics
{
public:
    static constexpr int HelpTopic = 14;

    TStatistics(TMainWindowState &state, TStatisticsView &view, TStatisticsLinks links);

    // The panel's statistics image: a visible window closes and the help bubble
    // hides; otherwise the help topic shows and the window shows, refreshed.
    void Toggle();
    // Recomputes every figure and stores the learned and loved counts in the
    // settings; the lesson's word store is opened when it is closed and left as
    // it was found. The window becomes stay-on-top.
    void Refresh();
    // The refresh that others ask for: only while the window is visible.
    void RefreshIfVisible();

    // A click on a count: its word list opens in the word table, then the window
    // closes. Controls without a list do nothing.
    void CounterClick(TStatControl control);
    // "Quản lý bài học": the window closes, then the lesson manager opens.
    void LessonManagerClick();
    // "X".
    void CloseClick() { FView.CloseWindow(); }

    const TStatisticsFigures &Figures() const { return FFigures; }

private:
    TMainWindowState &FState;
    TStatisticsView &FView;
    const TStatisticsLinks FLinks;
    TStatisticsFigures FFigures;
};
