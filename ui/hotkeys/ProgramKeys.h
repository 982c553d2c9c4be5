#pragma once

#include "screens/hotkeys/KeyActions.h"
#include "screens/hotkeys/ProgramCommands.h"
#include "ui/hotkeys/HotKeyFilter.h"

#include <functional>

class TControlBarWindow;
class TExerciseControl;
class TExerciseWindowsUi;
class TLearningLoop;
class TLoopHolds;
class TMainPanelWindow;
class TMainWindowLife;
class TPanelControls;
class TPreferencesWindowsUi;
class TStatisticsWindow;
class TStepWindowsUi;
class TWordCardWindow;
class TWordEditorWindow;
class TWordLists;
class TWordWallWindow;

// The windows and logic the hot keys, the tray menu and the shared commands act on.
struct TProgramKeyLinks
{
    TMainWindowState &State;
    TNotices &Notices;
    const TRecorderProbe &Recorder;
    const TLoopHolds &Holds;
    TLearningLoop &Loop;
    TMainWindowLife &Life;
    TExerciseControl &Exercises;
    TPanelControls &Controls;
    TWordLists &Lists;
    TMainPanelWindow &Panel;
    TWordCardWindow &Card;
    TControlBarWindow &ControlBar;
    TWordWallWindow &WordWall;
    TStepWindowsUi &Steps;
    TExerciseWindowsUi &ExerciseWindows;
    TStatisticsWindow &Statistics;
    TPreferencesWindowsUi &Preferences;
    TWordEditorWindow &WordEditor;
    std::function<void()> OpenLessonManager;
    // The help bubble of a topic, and hiding it.
    std::function<void(int topic)> ShowHelpTopic;
    std::function<void()> HideHelpTopic;
    std::function<void()> ShowStartScreen;
};

// The main window's command layer wired to the program's windows: the shared
// commands, the hot keys (its application event filter, installed while it
// lives) and the items of the tray menu. Everything it names must be built
// before it.
class TProgramKeys
{
public:
    explicit TProgramKeys(const TProgramKeyLinks &links);
    ~TProgramKeys();
    TProgramKeys(const TProgramKeys &) = delete;
    TProgramKeys &operator=(const TProgramKeys &) = delete;

    TProgramCommands &Commands() { return FCommands; }
    TKeyActions &Actions() { return FActions; }
    THotKeyFilter &Filter() { return FFilter; }

    // What the key table and the help page read of the windows now.
    TKeyWindowState Windows() const;
    THelpContext HelpContext() const;

private:
    TProgramKeyLinks F;
    TProgramCommands FCommands;
    TKeyActions FActions;
    THotKeyFilter FFilter;
};
