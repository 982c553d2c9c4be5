#pragma once

#include "screens/panel/MainWindowPorts.h"
#include "support/HeldWindows.h"
#include "support/RecordingDisplayModeObserver.h"
#include "support/RecordingNotices.h"

#include <QString>
#include <QStringList>
#include <functional>

// Recording stand-ins of the main window's ports. Every call goes into one
// shared log, in order: an action as "Port.Method" or "Port.Method(argument)",
// a question as "Port.Method?". The answers come from public fields that the
// test sets; nothing else changes behind the test's back.
class TPortLog
{
public:
    void Add(const QString &entry) { Entries.append(entry); }
    void Clear() { Entries.clear(); }
    qsizetype Count(const QString &entry) const { return Entries.count(entry); }
    bool Has(const QString &entry) const { return Entries.contains(entry); }
    // The entries without the questions.
    QStringList Actions() const;
    // The actions of one port ("Card", "Panel", ...).
    QStringList ActionsOf(const QString &port) const;
    // The position of the first entry equal to entry, or -1.
    qsizetype IndexOf(const QString &entry) const { return Entries.indexOf(entry); }

    QStringList Entries;
};

class TRecordingMainPanel final : public TMainPanel
{
public:
    explicit TRecordingMainPanel(TPortLog &log) : FLog(log) {}
    static QString StateName(TPlayState state);

    void ShowPlayState(TPlayState state) override;
    void SetStepCaption(const QString &caption) override;
    void SetUpControls() override { FLog.Add(QStringLiteral("Panel.SetUpControls")); }
    void ArrangeMainPanel() override { FLog.Add(QStringLiteral("Panel.ArrangeMainPanel")); }
    void PlaceControlPanel() override { FLog.Add(QStringLiteral("Panel.PlaceControlPanel")); }
    void ShowDisplayMode(const QString &display, const QString &mode) override;
    void ShowSpeed(const TSpeedInput &speeds, const QString &summary) override;
    void UpdateCounters() override { FLog.Add(QStringLiteral("Panel.UpdateCounters")); }
    void ShowWordArrows(bool previousShown) override
    {
        FLog.Add(QStringLiteral("Panel.ShowWordArrows(%1)").arg(previousShown ? 1 : 0));
    }
    void ShowListCaption(const QString &title) override
    {
        FLog.Add(QStringLiteral("Panel.ShowListCaption(%1)").arg(title));
    }
    bool IsSystemTrayAvailable() const override;
    void ShowTrayIcon(bool visible) override;
    void MinimizeToTray() override { FLog.Add(QStringLiteral("Panel.MinimizeToTray")); }
    void RestoreFromTray() override { FLog.Add(QStringLiteral("Panel.RestoreFromTray")); }
    void CloseMainWindow() override { FLog.Add(QStringLiteral("Panel.CloseMainWindow")); }

    bool SystemTrayAvailable = true;
    // The last play state and step caption shown, and the last speed block.
    TPlayState PlayState = TPlayState::Stopped;
    QString StepCaption;
    TSpeedInput Speeds;
    QString SpeedSummary;

private:
    TPortLog &FLog;
};

class TRecordingWordCard final : public TWordCard
{
public:
    explicit TRecordingWordCard(TPortLog &log) : FLog(log) {}
    bool IsVisible() const override;
    void ShowNextWord() override;
    void ShowWordFull(const TWordRecord &word) override;
    void SetDisplayTimerEnabled(bool enabled) override;
    void EndDisplayNow() override { FLog.Add(QStringLiteral("Card.EndDisplayNow")); }
    void FadeIn() override { FLog.Add(QStringLiteral("Card.FadeIn")); }
    void CentreOnWorkArea() override { FLog.Add(QStringLiteral("Card.CentreOnWorkArea")); }
    QRect Geometry() const override { return CardGeometry; }
    QColor Color() const override { return CardColor; }

    QRect CardGeometry{100, 100, 200, 80};
    QColor CardColor{0x10, 0x89, 0xbc};
    bool Visible = false;
    // Runs inside ShowNextWord (to look at the settings as the card would).
    std::function<void()> OnShowNextWord;

private:
    TPortLog &FLog;
};

class TRecordingControlBar final : public TControlBar
{
public:
    explicit TRecordingControlBar(TPortLog &log) : FLog(log) {}
    bool IsVisible() const override { return Visible; }
    int ShowOver(const QRect &card, const QColor &, bool wordLoved) override
    {
        FLog.Add(QStringLiteral("ControlBar.ShowOver(%1)").arg(wordLoved ? 1 : 0));
        Visible = true;
        return Width > 0 ? Width : card.width();
    }
    void Hide() override
    {
        FLog.Add(QStringLiteral("ControlBar.Hide"));
        Visible = false;
    }
    void PlayCurrentWord() override { FLog.Add(QStringLiteral("ControlBar.PlayCurrentWord")); }
    void StartRepeatTimer() override
    {
        FLog.Add(QStringLiteral("ControlBar.StartRepeatTimer"));
        Repeating = true;
    }
    void FadeOutAndClose() override
    {
        FLog.Add(QStringLiteral("ControlBar.FadeOutAndClose"));
        Visible = false;
    }
    bool Visible = false;
    // The bar's width; 0: as wide as the card.
    int Width = 0;
    bool IsRepeating() const override;
    void StopRepeatTimer() override;
    void ShowStopped() override { FLog.Add(QStringLiteral("ControlBar.ShowStopped")); }
    void StartRepeating() override;
    void Close() override { FLog.Add(QStringLiteral("ControlBar.Close")); }

    bool Repeating = false;

private:
    TPortLog &FLog;
};

class TRecordingWordSound final : public TWordSound
{
public:
    explicit TRecordingWordSound(TPortLog &log) : FLog(log) {}
    void InitAudio() override { FLog.Add(QStringLiteral("Sound.InitAudio")); }
    qint64 PlayWordSound(qint32 id, const QString &accent) override
    {
        FLog.Add(QStringLiteral("Sound.PlayWordSound(%1,%2)").arg(id).arg(accent));
        if (OnPlayWord)
            OnPlayWord(id); // may throw, as a failed play does
        return SoundLength;
    }
    std::function<void(qint32 id)> OnPlayWord;
    qint64 PlaySoundFile(const QString &path) override
    {
        FLog.Add(QStringLiteral("Sound.PlaySoundFile(%1)").arg(path));
        return SoundLength;
    }
    bool IsSoundPlaying() const override { return Playing; }
    qint64 SoundLength = 0;
    bool Playing = false;
    void StopSound() override { FLog.Add(QStringLiteral("Sound.StopSound")); }
    void DeletePlayedSoundFiles() override { FLog.Add(QStringLiteral("Sound.DeletePlayedSoundFiles")); }
    void ForceSoundFetch() override { FLog.Add(QStringLiteral("Sound.ForceSoundFetch")); }

private:
    TPortLog &FLog;
};

class TRecordingStepWindows final : public TStepWindows
{
public:
    explicit TRecordingStepWindows(TPortLog &log) : FLog(log) {}
    void ShowStepWindow() override { FLog.Add(QStringLiteral("Steps.ShowStepWindow")); }
    void HideStepWindow() override { FLog.Add(QStringLiteral("Steps.HideStepWindow")); }
    bool IsStepWindowVisible() const override;
    bool IsStartPanelVisible() const override;
    void ClickStart() override { FLog.Add(QStringLiteral("Steps.ClickStart")); }
    void ResetStepPanelColors() override { FLog.Add(QStringLiteral("Steps.ResetStepPanelColors")); }
    void PlaceForTrayStart(bool startButtonShown, bool firstRun) override;
    void MoveStepWindowOffScreen() override { FLog.Add(QStringLiteral("Steps.MoveStepWindowOffScreen")); }
    QRect StepWindowGeometry() const override { return Geometry; }
    bool IsHearingPanelVisible() const override { return HearingPanelVisible; }
    void PlaceStepWindow(QPoint topLeft) override;
    void StyleStepWindow(bool stayOnTop) override;
    void HoldCountDown(bool held) override;
    void ShowTrayStart() override { FLog.Add(QStringLiteral("Steps.ShowTrayStart")); }
    bool CompletionExists() const override;
    void EnsureCompletion() override { FLog.Add(QStringLiteral("Steps.EnsureCompletion")); }
    bool IsCompletionVisible() const override;
    void HideCompletion() override { FLog.Add(QStringLiteral("Steps.HideCompletion")); }
    void SetAllLearned(bool allLearned) override;
    void ShowLearnDone() override { FLog.Add(QStringLiteral("Steps.ShowLearnDone")); }
    void MakeCompletionNormal() override { FLog.Add(QStringLiteral("Steps.MakeCompletionNormal")); }
    void OfferLearnAgainOrMore() override { FLog.Add(QStringLiteral("Steps.OfferLearnAgainOrMore")); }
    void LearnAgain() override { FLog.Add(QStringLiteral("Steps.LearnAgain")); }

    bool StepWindowVisible = false;
    bool StartPanelVisible = false;
    bool HearingPanelVisible = true;
    QRect Geometry; // moved by PlaceStepWindow
    bool CompletionMade = false;
    bool CompletionVisible = false;

private:
    TPortLog &FLog;
};

class TRecordingExercises final : public TExercises
{
public:
    explicit TRecordingExercises(TPortLog &log) : FLog(log) {}
    void StopPractise() override { FLog.Add(QStringLiteral("Exercises.StopPractise")); }
    void StopTesting() override { FLog.Add(QStringLiteral("Exercises.StopTesting")); }
    bool StartAutoTest() override;
    void ShowScore() override { FLog.Add(QStringLiteral("Exercises.ShowScore")); }
    bool IsTypingQuizVisible() const override;
    void StopClock() override {} // with every layout of the panel

    bool AutoTestResult = false;
    bool TypingQuizVisible = false;
    // Runs inside StartAutoTest, before it answers.
    std::function<void()> OnStartAutoTest;

private:
    TPortLog &FLog;
};

class TRecordingOtherWindows final : public TOtherWindows
{
public:
    explicit TRecordingOtherWindows(TPortLog &log) : FLog(log) {}
    void SetWordListStopHeld(bool held) override;
    void ShowWordWallSpeed(const TSpeedInput &, const QString &, int intervalMs) override
    {
        FLog.Add(QStringLiteral("Windows.ShowWordWallSpeed(%1)").arg(intervalMs));
    }
    void CloseWordList() override { FLog.Add(QStringLiteral("Windows.CloseWordList")); }
    void OpenConsolidationList(int kind) override;
    void ShowWelcome() override { FLog.Add(QStringLiteral("Windows.ShowWelcome")); }
    void UpdateLessonProgress() override { FLog.Add(QStringLiteral("Windows.UpdateLessonProgress")); }
    void SoundStoreReopened() override { FLog.Add(QStringLiteral("Windows.SoundStoreReopened")); }

private:
    TPortLog &FLog;
};

class TRecordingRecorderProbe final : public TRecorderProbe
{
public:
    explicit TRecordingRecorderProbe(TPortLog &log) : FLog(log) {}
    bool IsRecorderRunning() const override;

    bool Running = false;

private:
    TPortLog &FLog;
};

class TRecordingDailyExchange final : public TDailyExchange
{
public:
    explicit TRecordingDailyExchange(TPortLog &log) : FLog(log) {}
    bool RunDailySync() override
    {
        FLog.Add(QStringLiteral("Exchange.RunDailySync"));
        return Reply;
    }
    bool Reply = true;

private:
    TPortLog &FLog;
};

// All of them over one log, and the port bundle the logic classes take.
struct TRecordingPorts
{
    TPortLog Log;
    TRecordingMainPanel Panel{Log};
    TRecordingWordCard Card{Log};
    TRecordingControlBar ControlBar{Log};
    TRecordingWordSound Sound{Log};
    TRecordingStepWindows Steps{Log};
    TRecordingExercises Exercises{Log};
    TRecordingOtherWindows Windows{Log};
    TRecordingDailyExchange Exchange{Log};
    TRecordingNotices Notices;
    TRecordingDisplayModeObserver ModeLabel;
    TLoopHolds Holds;
    // The windows up: what holds the loop, read by the logic, not asked.
    THeldWindows Up{Holds};
    TRecordingRecorderProbe Recorder{Log};
    TMainWindowPorts Ports{Panel,   Card,     ControlBar, Sound,     Steps, Exercises,
                           Windows, Exchange, Notices,    ModeLabel, Holds, Recorder};
};
