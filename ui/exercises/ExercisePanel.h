#pragma once

#include <QRect>
#include <QString>

// The main panel as the exercise windows see it: where its container stands
// (the step chooser and the completion choices sit above it), the place of the
// step window above it, its menu and its sound-only banner. The main panel
// window implements it.
class TExercisePanel
{
public:
    virtual ~TExercisePanel() = default;
    virtual QRect ContainerRect() const = 0;
    // The panel shows (it is not hidden in the tray).
    virtual bool IsMainWindowVisible() const = 0;
    // Places the step window above the panel and styles it (every showing).
    virtual void PlaceStepWindowAbovePanel() = 0;
    // The panel's tray menu at the cursor.
    virtual void PopupTrayMenu() = 0;
    virtual void HideSoundOnlyBanner() = 0;
};

// The exercise indicators on the main panel: the word counter of a practice or
// test, its clock and the "a" flags of the automatic starts.
class TExerciseIndicators
{
public:
    virtual ~TExerciseIndicators() = default;
    virtual void ShowWordCounter(int number, int total, int type) = 0;
    virtual void HideWordCounter() = 0;
    virtual void ShowClock(bool visible, const QString &text) = 0;
    virtual void ShowAutoFlag(int type, bool on) = 0;
};
