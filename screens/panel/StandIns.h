#pragma once

#include "base/Timer.h"
#include "learning/MainWindowState.h"
#include "platform/Processes.h"
#include "screens/exercises/ExerciseControl.h"
#include "screens/panel/MainWindowPorts.h"
#include "screens/wordlists/WordListWindows.h"

#include <functional>
#include <memory>

// Stand-ins for the windows that are not built yet. They show nothing, but
// keep the data side effects that the learning loop relies on, so the program
// and its tests run the whole learning road.

class TStandInOtherWindows final : public TOtherWindows
{
public:
    bool IsWordListOpen() const override { return false; }
    bool IsListOpen() const override { return false; }
    bool IsStatisticsVisible() const override { return false; }
    bool IsStartWindowVisible() const override { return false; }
    bool IsLessonManagerVisible() const override { return false; }
    bool IsWordEditorVisible() const override { return false; }
    bool IsRecorderRunning() const override { return RecorderProbe ? RecorderProbe() : false; }
    void SetWordListStopHeld(bool) override {}
    void CloseWordList() override
    {
        if (OnCloseWordList)
            OnCloseWordList();
    }
    void OpenConsolidationList(int kind) override
    {
        ConsolidationLists.append(kind);
        if (OnOpenConsolidationList)
            OnOpenConsolidationList(kind);
    }
    void ShowWelcome() override {}
    void UpdateLessonProgress() override
    {
        if (OnUpdateLessonProgress)
            OnUpdateLessonProgress();
    }
    QList<int> ConsolidationLists;
    // The lesson's progress into the catalogue, once the main window has the lessons.
    std::function<void()> OnUpdateLessonProgress;
    // Looks for the recorder among the processes (a test may put its own probe).
    std::function<bool()> RecorderProbe = [] { return ::IsRecorderRunning(); };
    // The word lists behind the windows, once the main window has them.
    std::function<void(int)> OnOpenConsolidationList;
    std::function<void()> OnCloseWordList;
};

// The word wall and the word table are not built yet: nothing shows; what was asked is
// kept for tests.
class TStandInWordListWindows final : public TWordListWindows
{
public:
    bool IsWordWallOpen() const override { return false; }
    void CloseWordWall() override {}
    void EnsureWordWall() override {}
    void ShowWordWall(int kind) override { WallKinds.append(kind); }
    void SetMatch(int percent, const QString &html) override { MatchPercent = percent; MatchHtml = html; }
    bool IsWordTableOpen() const override { return false; }
    void CloseWordTable() override {}
    void EnsureWordTable() override {}
    void ShowWordTable(int kind) override { TableKinds.append(kind); }
    void SetWordWallKind(int) override {}
    void ShowHelpTopic(int) override {}
    QList<int> WallKinds;
    QList<int> TableKinds;
    int MatchPercent = -1;
    QString MatchHtml;
};

// --- Exercises: the windows that come later -------------------------------------------------

// Help topics, the statistics window and the drag-to-match word cards are not
// built yet: topics and refreshes show nothing; a dealt card is matched at once
// (its pair stored right) so the practice still ends.
class TStandInExerciseExtras final : public TExerciseExtras
{
public:
    explicit TStandInExerciseExtras(TMainWindowState &state) : FState(state) {}
    void ShowHelpTopic(int) override {}
    void HideHelpTopic() override {}
    void RefreshStatistics() override {}
    void DealWordCard(qint32 id) override;
    void CloseWordCards() override {}
    // Told of every match (the controller counts it).
    std::function<void()> OnMatched;

private:
    TMainWindowState &FState;
};
