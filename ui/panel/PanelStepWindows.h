#pragma once

#include "screens/exercises/ExercisePorts.h"

// What the main panel window does when the step window shows: it places the
// window above the panel and styles it.
class TStepWindowPlacement
{
public:
    virtual ~TStepWindowPlacement() = default;
    virtual void PlaceStepWindowAbovePanel() = 0;
};

// The step window as the logic sees it: every showing also places it above
// the panel and styles it, as the main window's ShowStepWindow does.
class TPanelStepWindows final : public TStepWindows
{
public:
    // Both are only stored: they may be built after this object.
    TPanelStepWindows(TStepWindows &inner, TStepWindowPlacement &placement) : FInner(inner), FPlacement(placement) {}
    void ShowStepWindow() override
    {
        FInner.ShowStepWindow();
        FPlacement.PlaceStepWindowAbovePanel();
    }
    void HideStepWindow() override { FInner.HideStepWindow(); }
    bool IsStepWindowVisible() const override { return FInner.IsStepWindowVisible(); }
    bool IsStartPanelVisible() const override { return FInner.IsStartPanelVisible(); }
    void ClickStart() override { FInner.ClickStart(); }
    void ResetStepPanelColors() override { FInner.ResetStepPanelColors(); }
    void PlaceForTrayStart(bool startButtonShown, bool firstRun) override
    {
        FInner.PlaceForTrayStart(startButtonShown, firstRun);
    }
    void MoveStepWindowOffScreen() override { FInner.MoveStepWindowOffScreen(); }
    QRect StepWindowGeometry() const override { return FInner.StepWindowGeometry(); }
    bool IsHearingPanelVisible() const override { return FInner.IsHearingPanelVisible(); }
    void PlaceStepWindow(QPoint topLeft) override { FInner.PlaceStepWindow(topLeft); }
    void StyleStepWindow(bool stayOnTop) override { FInner.StyleStepWindow(stayOnTop); }
    void HoldCountDown(bool held) override { FInner.HoldCountDown(held); }
    void ShowTrayStart() override { FInner.ShowTrayStart(); }
    bool CompletionExists() const override { return FInner.CompletionExists(); }
    void EnsureCompletion() override { FInner.EnsureCompletion(); }
    bool IsCompletionVisible() const override { return FInner.IsCompletionVisible(); }
    void SetAllLearned(bool allLearned) override { FInner.SetAllLearned(allLearned); }
    void ShowLearnDone() override { FInner.ShowLearnDone(); }
    void OfferLearnAgainOrMore() override { FInner.OfferLearnAgainOrMore(); }
    void LearnAgain() override { FInner.LearnAgain(); }

private:
    TStepWindows &FInner;
    TStepWindowPlacement &FPlacement;
};
