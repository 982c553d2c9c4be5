#pragma once


#include <QPoint>
#include <QRect>

// The step windows and the exercises, as the loop and the start-up see them.
// The windows in ui/exercises implement them.

// The step window and the step-completion window.
class TStepWindows
{
public:
    virtual ~TStepWindows() = default;
    // Shows the step window, where the user starts (when not started yet).
    virtual void ShowStepWindow() = 0;
    virtual void HideStepWindow() = 0;
    virtual bool IsStepWindowVisible() const = 0;
    virtual bool IsStartPanelVisible() const = 0; // the step window's start button
    virtual void ClickStart() = 0;                // the step window's start
    virtual void ResetStepPanelColors() = 0;
    // Places the step window at the bottom right of the work area (visible part
    // or off screen) and hides the chooser panels; used at start in tray mode.
    virtual void PlaceForTrayStart(bool startButtonShown, bool firstRun) = 0;
    virtual void MoveStepWindowOffScreen() = 0;
    // Where the step window is on the screen (empty while it has no place).
    virtual QRect StepWindowGeometry() const = 0;
    // Its hearing panel shows (the notice pop-up sits lower without it).
    virtual bool IsHearingPanelVisible() const = 0;
    // Moves it to the place with its four step panels (learn, practise, test,
    // review) shown.
    virtual void PlaceStepWindow(QPoint topLeft) = 0;
    // Stay-on-top or a normal window; either way brought to the front.
    virtual void StyleStepWindow(bool stayOnTop) = 0;
    // The mouse rests on the step button: the start countdown stops; released,
    // it goes on.
    virtual void HoldCountDown(bool held) = 0;
    // In tray mode, under the step button: the start label reads "1" and the
    // start panel hides.
    virtual void ShowTrayStart() = 0;

    virtual bool CompletionExists() const = 0;
    // Makes the completion window on first use; making it opens the lesson's
    // word store, which the reviewing step's queries rely on.
    virtual void EnsureCompletion() = 0;
    virtual bool IsCompletionVisible() const = 0;
    // Hides the completion window when it is up.
    virtual void HideCompletion() = 0;
    virtual void SetAllLearned(bool allLearned) = 0;
    // Shows the completion window (its show step runs every time).
    virtual void ShowLearnDone() = 0;
    // The completion window stops staying above other programs (it is a
    // normal window after its show in the reviewing step).
    virtual void MakeCompletionNormal() = 0;
    // The end of the learn list: only "learn again" and "learn more" offered.
    virtual void OfferLearnAgainOrMore() = 0;
    // The completion window's learn-again action.
    virtual void LearnAgain() = 0;
};

// Exercises.
class TExercises
{
public:
    virtual ~TExercises() = default;
    virtual void StopPractise() = 0;
    virtual void StopTesting() = 0;
    // Starts the automatic one-question test; false when no word is left for it.
    virtual bool StartAutoTest() = 0;
    // The score pop-up for the last result (LastScore).
    virtual void ShowScore() = 0;
    // The quiz window waits for typed input.
    virtual bool IsTypingQuizVisible() const = 0;
    // The panel layout hides the practice clock: its timer stops too.
    virtual void StopClock() = 0;
};
