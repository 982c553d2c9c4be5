#pragma once

#include "base/Timer.h"
#include "learning/MainWindowState.h"
#include "screens/exercises/ExerciseControl.h"
#include "screens/panel/LearningLoop.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>

// The day-state checks of the schedule, read at one moment.
struct TDayStateChecks
{
    bool Learn = false;
    bool Practise = false;
    bool Hearing = false;
    bool Seeing = false;
    bool Testing = false;
    bool Any() const { return Learn || Practise || Hearing || Seeing || Testing; }
};

// The steps the completion window chains to when its countdown ends.
enum class TNextStep : quint8 { Practise, Hearing, Seeing, Review, Test };
// First match wins: an automatic exercise not done yet (matching, hearing,
// seeing), else review when automatic testing is off or the test is done, else the test.
TNextStep ChooseNextStep(const TDayStateChecks &done, bool autoPractise, bool autoHearing, bool autoSeeing,
                         bool autoTesting);

// What the completion window shows.
class TCompletionView
{
public:
    virtual ~TCompletionView() = default;
    virtual bool IsShown() const = 0;
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    virtual void CloseWindow() = 0;
    virtual void SetMessage(const QString &text) = 0;
    virtual void HideChoices() = 0;
    virtual void ShowChoice(TCompletionChoice choice) = 0;
};

// The step-completion window's rules: its show step, its five-second countdown
// (it counts only while a day-state check holds, else starts again from 5) with the
// chain to the next step, and its six choices.
class TStepCompletion
{
public:
    static constexpr int CountFrom = 5;

    TStepCompletion(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop,
                    TExerciseControl &exercises, TExerciseExtras &extras, TCompletionView &view);

    TTimer &CountDown() { return *FCountDown; }
    int Count() const { return FCount; }
    bool AllLearned = false; // no word of today is left unlearned (set by the loop)

    // The window was shown / hidden / closed.
    void Shown();
    void Hidden();
    void CountDownTimer();
    void Choose(TCompletionChoice choice);
    // The mouse rests on a choice (the countdown pauses) or left it.
    void Hover(bool entered, TCompletionChoice choice);
    TDayStateChecks ReadChecks();

private:
    void RepeatExercise(int type);

    TMainWindowState &FState;
    TMainWindowPorts &FPorts;
    TLearningLoop &FLoop;
    TExerciseControl &FExercises;
    TExerciseExtras &FExtras;
    TCompletionView &FView;
    std::unique_ptr<TTimer> FCountDown;
    int FCount = CountFrom;
};

// What the step chooser shows.
class TStepChooserView
{
public:
    virtual ~TStepChooserView() = default;
    // The start button's countdown number (shown or hidden), and its hint.
    virtual void ShowStartCount(int value, bool visible) = 0;
    virtual bool IsStartCountVisible() const = 0;
    virtual void HideStartPanel() = 0;
    virtual bool IsStartPanelVisible() const = 0;
    virtual void HideWindow() = 0;
    virtual QSize WindowSize() const = 0;
    virtual void MoveWindow(QPoint topLeft) = 0;
};

// What the step chooser reads and changes of the main window when it shows.
struct TStepChooserHost
{
    const TLoopHolds *Holds = nullptr;      // whether the word wall is open
    std::function<QRect()> ContainerRect;   // the main panel's container on the screen
    std::function<void()> HideSoundOnlyBanner;
};

enum class TStepChoice : quint8 { Learn, Review, Practise, Hear, See, Test };

// The step chooser's rules: the start countdown and the choices.
class TStepChooser
{
public:
    TStepChooser(TMainWindowState &state, TLearningLoop &loop, TExerciseControl &exercises,
                 TStepChooserView &view, TStepChooserHost host = {});

    TTimer &CountDown() { return *FCountDown; }
    int Count() const { return FCount; }
    // At creation: with automatic start (or a first run) the countdown runs from
    // StartAutoRunNum; the answer says whether the start count shows.
    bool Created();
    void Shown();
    void CountDownTimer();
    void Start();
    void Choose(TStepChoice choice);
    // The mouse on a choice pauses the countdown; leaving it lets it run again.
    void HoldCountDown(bool held);
    // Leaving Practise (for Hear and See) lets the countdown run again only once
    // the user has started or with automatic start on.
    void PractiseLeft();

    TStepChooserHost Host;

private:
    TMainWindowState &FState;
    TLearningLoop &FLoop;
    TExerciseControl &FExercises;
    TStepChooserView &FView;
    std::unique_ptr<TTimer> FCountDown;
    int FCount = 0;
};
