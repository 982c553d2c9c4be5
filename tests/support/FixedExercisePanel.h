#pragma once

#include "ui/exercises/ExercisePanel.h"

// The main panel for tests of the exercise windows alone: its container at a
// fixed place near the bottom of the screen; its menu, its banner and its
// indicators show nothing.
class TFixedExercisePanel final : public TExercisePanel, public TExerciseIndicators
{
public:
    QRect ContainerRect() const override { return QRect(560, 1000, 800, 60); }
    bool IsMainWindowVisible() const override { return true; }
    void PopupTrayMenu() override {}
    void HideSoundOnlyBanner() override {}
    void PlaceStepWindowAbovePanel() override {}
    void ShowWordCounter(int, int, int) override {}
    void HideWordCounter() override {}
    void ShowClock(bool, const QString &) override {}
    void ShowAutoFlag(int, bool) override {}
};
