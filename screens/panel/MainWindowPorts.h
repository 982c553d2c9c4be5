#pragma once

#include "base/Notices.h"
#include "content/ServerExchange.h"
#include "content/WordSound.h"
#include "learning/DisplayModes.h"
#include "screens/card/CardPorts.h"
#include "screens/exercises/ExercisePorts.h"
#include "screens/panel/LoopHolds.h"
#include "screens/panel/PanelPorts.h"

// The windows and services the main window's start-up, learning loop and
// shut-down talk to. The logic classes hold references to these interfaces;
// the windows in ui/ implement them, and tests put recording stand-ins in
// their place.

// Everything the main window's logic reaches outside itself.
struct TMainWindowPorts
{
    TMainPanel &Panel;
    TWordCard &Card;
    TControlBar &ControlBar;
    TWordSound &Sound;
    TStepWindows &Steps;
    TExercises &Exercises;
    TOtherWindows &Windows;
    TDailyExchange &Exchange;
    TNotices &Notices;
    TDisplayModeObserver &ModeLabel;
    // The windows that hold the loop while they are up.
    const TLoopHolds &Holds;
    const TRecorderProbe &Recorder;
};
