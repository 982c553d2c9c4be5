#pragma once

#include "screens/panel/MainWindowPorts.h"
#include "ui/exercises/ExerciseWindows.h"
#include "ui/exercises/StepWindow.h"

#include <memory>

// The step chooser and the step-completion window as the main window's logic
// sees them. The chooser is made when it is first shown (its start countdown
// runs from then); the completion window is the exercise windows' own.
class TStepWindowsUi final : public TStepWindows
{
public:
    // The step chooser reads whether the word wall is open and where the panel
    // stands, and hides the panel's sound-only banner. Everything is only
    // stored: the chooser is made when it first shows.
    TStepWindowsUi(TMainWindowState &state, TExerciseWindowsUi &exercises, TLearningLoop &loop,
                   TExerciseControl &control, const TLoopHolds &holds, TExercisePanel &panel);
    ~TStepWindowsUi() override;

    TStepWindow *StepForm() const { return FStep.get(); }

    void ShowStepWindow() override;
    void HideStepWindow() override;
    bool IsStepWindowVisible() const override;
    bool IsStartPanelVisible() const override;
    void ClickStart() override;
    void ResetStepPanelColors() override;
    void PlaceForTrayStart(bool startButtonShown, bool firstRun) override;
    void MoveStepWindowOffScreen() override;
    QRect StepWindowGeometry() const override;
    bool IsHearingPanelVisible() const override;
    void PlaceStepWindow(QPoint topLeft) override;
    void StyleStepWindow(bool stayOnTop) override;
    void HoldCountDown(bool held) override;
    void ShowTrayStart() override;
    bool CompletionExists() const override { return FExercises.LearnDoneExists(); }
    void EnsureCompletion() override { FExercises.LearnDone(); }
    bool IsCompletionVisible() const override;
    void HideCompletion() override;
    void SetAllLearned(bool allLearned) override;
    void ShowLearnDone() override;
    void MakeCompletionNormal() override;
    void OfferLearnAgainOrMore() override;
    void LearnAgain() override;

    // The step chooser, made on first use.
    TStepWindow &Step();

private:

    TMainWindowState &FState;
    TExerciseWindowsUi &FExercises;
    TLearningLoop &FLoop;
    TExerciseControl &FControl;
    const TLoopHolds &FHolds; // whether the word wall is open
    TExercisePanel &FPanel;
    std::unique_ptr<TStepWindow> FStep;
};
