#pragma once

// The main window's windows without a screen: they show nothing, but keep the
// data side effects the learning loop relies on (the card takes the next word
// of today's list and closes after its display time, the completion window
// opens the lesson store...), so the main road runs headless in the tests and
// the benchmarks.

#include "base/Timer.h"
#include "learning/MainWindowState.h"
#include "screens/panel/MainWindowPorts.h"

#include <functional>
#include <memory>

// The word card: showing takes the next word of today's list; the card ends
// its display after CurrentSpeedWord (100 ms when no word is left) and closes.
class TStandInWordCard final : public TWordCard
{
public:
    TStandInWordCard(TMainWindowState &state, TNotices &notices);
    bool IsVisible() const override { return FVisible; }
    void ShowNextWord() override;
    void ShowWordFull(const TWordRecord &word) override;
    void SetDisplayTimerEnabled(bool enabled) override { FDisplayTimer->SetEnabled(enabled); }
    void EndDisplayNow() override { Close(); }
    void FadeIn() override { FVisible = true; }
    void CentreOnWorkArea() override {}
    QRect Geometry() const override { return {}; }
    QColor Color() const override { return {}; }
    // Ends the display now (the control bar's close).
    void Close();
    // Every word the card took, in order (ids).
    const QList<qint32> &Shown() const { return FShown; }

private:
    void DisplayTimerTimer();

    TMainWindowState &FState;
    TNotices &FNotices;
    std::unique_ptr<TTimer> FDisplayTimer;
    bool FVisible = false;
    QList<qint32> FShown;
};

// The control bar: its close ends the card's display.
class TStandInControlBar final : public TControlBar
{
public:
    explicit TStandInControlBar(TWordCard &card) : FCard(card) {}
    bool IsVisible() const override { return false; }
    int ShowOver(const QRect &card, const QColor &, bool) override { return card.width(); }
    void Hide() override {}
    void PlayCurrentWord() override {}
    bool IsRepeating() const override { return FRepeating; }
    void StopRepeatTimer() override { FRepeating = false; }
    void ShowStopped() override {}
    void StartRepeating() override { FRepeating = true; }
    void StartRepeatTimer() override { FRepeating = true; }
    void Close() override;
    void FadeOutAndClose() override { FRepeating = false; }

private:
    TWordCard &FCard;
    bool FRepeating = false;
};

class TStandInSound final : public TWordSound
{
public:
    void InitAudio() override {}
    qint64 PlayWordSound(qint32, const QString &) override { return 0; }
    qint64 PlaySoundFile(const QString &) override { return 0; }
    bool IsSoundPlaying() const override { return false; }
    void StopSound() override {}
    void DeletePlayedSoundFiles() override { ++Purges; }
    void ForceSoundFetch() override {}
    int Purges = 0;
};

// The step window counts down StartAutoRunNum seconds while the loop is not
// paused and then starts (OnStart); the completion window opens the lesson's
// word store when made, and its learn-again rebuilds today's list.
class TStandInStepWindows final : public TStepWindows
{
public:
    explicit TStandInStepWindows(TMainWindowState &state);
    std::function<void()> OnStart;

    void ShowStepWindow() override;
    void HideStepWindow() override { FCountDown->SetEnabled(false); }
    bool IsStepWindowVisible() const override { return false; }
    bool IsStartPanelVisible() const override { return false; }
    void ClickStart() override;
    void ResetStepPanelColors() override {}
    void PlaceForTrayStart(bool, bool) override {}
    void MoveStepWindowOffScreen() override {}
    QRect StepWindowGeometry() const override { return {}; }
    bool IsHearingPanelVisible() const override { return true; }
    void PlaceStepWindow(QPoint) override {}
    void StyleStepWindow(bool) override {}
    void HoldCountDown(bool held) override;
    void ShowTrayStart() override {}

    bool CompletionExists() const override { return FCompletionExists; }
    void EnsureCompletion() override;
    bool IsCompletionVisible() const override { return false; }
    void HideCompletion() override {}
    void SetAllLearned(bool allLearned) override { FAllLearned = allLearned; }
    void ShowLearnDone() override { ++LearnDoneShown; }
    void MakeCompletionNormal() override {}
    void OfferLearnAgainOrMore() override {}
    void LearnAgain() override;
    int LearnDoneShown = 0;

private:
    void CountDownTimer();

    TMainWindowState &FState;
    std::unique_ptr<TTimer> FCountDown;
    int FCount = 0;
    bool FCompletionExists = false;
    bool FAllLearned = false;
};

class TStandInExercises final : public TExercises
{
public:
    explicit TStandInExercises(TMainWindowState &state) : FState(state) {}
    void StopPractise() override;
    void StopTesting() override;
    bool StartAutoTest() override { return false; }
    void ShowScore() override {}
    bool IsTypingQuizVisible() const override { return false; }
    void StopClock() override {}

private:
    TMainWindowState &FState;
};

// The daily exchange is not built yet: the loop goes on.
class TStandInDailyExchange final : public TDailyExchange
{
public:
    bool RunDailySync() override { return true; }
};

// No recorder runs, whatever the machine runs.
class TNoRecorder final : public TRecorderProbe
{
public:
    bool IsRecorderRunning() const override { return false; }
};
