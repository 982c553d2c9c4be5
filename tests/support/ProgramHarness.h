#pragma once

// The main window's logic with stand-in windows and a quiet panel: one program
// run without a screen, for the main-road tests and the loop benchmarks.

#include "support/RecordingNotices.h"

#include "screens/panel/LearningLoop.h"
#include "screens/panel/MainWindowLife.h"
#include "screens/panel/ProgramOtherWindows.h"
#include "storage/SettingsWriteBack.h"
#include "support/HeadlessWindows.h"

// The panel as the loop sees it; no tray on this desktop.
class TQuietPanel final : public TMainPanel
{
public:
    void ShowPlayState(TPlayState state) override { Last = state; }
    void SetStepCaption(const QString &caption) override { StepCaption = caption; }
    void SetUpControls() override {}
    void ArrangeMainPanel() override {}
    void PlaceControlPanel() override {}
    void ShowDisplayMode(const QString &, const QString &) override {}
    void ShowSpeed(const TSpeedInput &, const QString &) override {}
    void UpdateCounters() override {}
    void ShowWordArrows(bool) override {}
    void ShowListCaption(const QString &) override {}
    bool IsSystemTrayAvailable() const override { return false; }
    void ShowTrayIcon(bool) override {}
    void MinimizeToTray() override {}
    void RestoreFromTray() override {}
    void CloseMainWindow() override { ++Closed; }
    TPlayState Last = TPlayState::Stopped;
    QString StepCaption;
    int Closed = 0;
};

// One program run: the main window's state, its stand-in windows and logic.
struct TProgram
{
    // As in the program: settings writes reach the file a second later.
    TSettingsWriteBack SettingsWriteBack;
    TMainWindowState State;
    TQuietPanel Panel;
    TRecordingNotices Notices;
    TNullDisplayModeObserver Modes;
    TStandInWordCard Card{State, Notices};
    TStandInControlBar Bar{Card};
    TStandInSound Sound;
    TStandInStepWindows Steps{State};
    TStandInExercises Exercises{State};
    TProgramOtherWindows Windows;
    TStandInDailyExchange Exchange;
    TLoopHolds Holds;
    // Other tests run processes named like the recorder: none runs unless a
    // probe is given (the loop benchmark gives the program's own).
    TNoRecorder NoRecorder;
    const TRecorderProbe &Recorder;
    TMainWindowPorts Ports{Panel,    Card,     Bar,     Sound, Steps, Exercises,
                           Windows, Exchange, Notices, Modes, Holds, Recorder};
    TLearningLoop Loop{State, Ports};
    TMainWindowLife Life{State, Ports, Loop};

    explicit TProgram(const TRecorderProbe *recorder = nullptr) : Recorder(recorder ? *recorder : NoRecorder)
    {
        Steps.OnStart = [this] { Loop.StepStart(); };
    }
};

