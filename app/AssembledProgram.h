#pragma once

#include "base/ExceptionHooks.h"
#include "content/LessonArchiveImport.h"
#include "content/LessonBackup.h"
#include "content/ServerExchange.h"
#include "content/WordSound.h"
#include "learning/MainWindowState.h"
#include "platform/SdlAudioLibrary.h"
#include "screens/exercises/ExerciseControl.h"
#include "screens/lessons/LessonSwitch.h"
#include "screens/lessons/LessonViews.h"
#include "screens/notices/SettingsSaveNotice.h"
#include "screens/panel/LearningLoop.h"
#include "screens/panel/MainWindowLife.h"
#include "screens/panel/LoopHolds.h"
#include "screens/panel/MainWindowPorts.h"
#include "screens/panel/ProcessRecorderProbe.h"
#include "screens/panel/SpeedControls.h"
#include "screens/panel/ProgramOtherWindows.h"
#include "screens/statistics/StatisticsRefresh.h"
#include "screens/wordlists/ProgramWordListWindows.h"
#include "screens/wordlists/WordLists.h"
#include "screens/wordtable/WordTable.h"
#include "storage/SettingsWriteBack.h"
#include "ui/card/ControlBarWindow.h"
#include "ui/card/WordCardWindow.h"
#include "ui/exercises/ExerciseWindows.h"
#include "ui/exercises/MatchCardWindow.h"
#include "ui/exercises/StepWindows.h"
#include "ui/hotkeys/ProgramKeys.h"
#include "ui/help/HelpBubbleWindow.h"
#include "ui/lessons/LessonDownloadWindow.h"
#include "ui/lessons/LessonManagerWindow.h"
#include "ui/notices/NoticePopup.h"
#include "ui/panel/MainPanelWindow.h"
#include "ui/wordtable/WordTableWindow.h"
#include "ui/statistics/StatisticsWindow.h"
#include "ui/wordeditor/WordEditorWindow.h"
#include "ui/preferences/PreferencesWindowsUi.h"
#include "ui/start/StartWindows.h"
#include "ui/wordwall/WordWallWindow.h"

// The program's windows and presenters, each built once, with its
// collaborators handed to its constructor.
//
// The members are built in the order they are declared here. Where two of
// them need each other (the loop and the word card, the exercise controller and
// its windows, the ports and the windows behind them), the one declared first
// takes a reference to the later one and only stores it; no constructor calls
// into a member declared after its own. A reference to a later member is
// always to its own class, never to one of its interfaces: turning an object
// into a base-class reference needs the object to be under construction, so
// the ports, which hold interfaces only, come after everything they name.
// Everything is complete before the first event, timer or call reaches any of
// them.
class TAssembledProgram
{
public:
    // Adds the main window's and then the word card's exception hook (the
    // card's runs before the main window's), and last the hook for damaged
    // files and failed writes, which runs before both.
    // The recorder probe looks among the running processes unless another is given.
    explicit TAssembledProgram(TExceptionHooks &hooks, const TRecorderProbe &recorder = ProcessRecorderProbe());
    ~TAssembledProgram();
    TAssembledProgram(const TAssembledProgram &) = delete;
    TAssembledProgram &operator=(const TAssembledProgram &) = delete;

    // Start-up; false when start-up failed (the caller ends the process after
    // the error box).
    bool Start() { return FLife.FormCreate(); }
    // Shows the panel (or only the tray icon) and runs the first-show step.
    void ShowMainWindow() { FPanel.ShowMainWindow(); }
    // The audio start: the program calls it once the panel has been drawn.
    void StartAudio() { FLife.StartAudio(); }

    TMainPanelWindow &Panel() { return FPanel; }
    TMainWindowState &State() { return FState; }
    TLearningLoop &Loop() { return FLoop; }
    TMainWindowLife &Life() { return FLife; }
    // The windows that hold the learning loop while they are up.
    TLoopHolds &LoopHolds() { return FHolds; }
    // The notice pop-up, every window's way to tell the user something.
    TNoticePopup &Notices() { return FNotices; }
    // The speed, delay and display controls and the toggles of the panel.
    TPanelControls &PanelControls() { return FPanelControls; }
    TWordCardWindow &Card() { return FCard; }
    TControlBarWindow &ControlBar() { return FControlBar; }
    TWordWallWindow &WordWall() { return FWordWall; }
    TExerciseControl &Exercises() { return FExerciseControl; }
    TExerciseWindowsUi &ExerciseWindows() { return FExerciseWindows; }
    TPractiseWordCards &PractiseCards() { return FPractiseCards; }
    TStepWindowsUi &StepForms() { return FStepForms; }
    // Switching, deleting, backing up and adding lessons.
    TLessonSwitch &Lessons() { return FLessons; }
    TLessonBackup &LessonBackup() { return FLessonBackup; }
    TLessonArchiveImport &LessonArchives() { return FLessonArchives; }
    TWordLists &WordLists() { return FWordLists; }
    TWordTable &WordTable() { return FWordTable; }
    TWordTableWindow &WordTableWindow() { return FWordTableWindow; }
    // The statistics window's figures read again.
    TStatisticsRefresh &StatisticsRefresh() { return FStatisticsRefresh; }
    TWordEditorWindow &WordEditor() { return FWordEditorWindow; }
    TStatisticsWindow &Statistics() { return FStatisticsWindow; }
    // The lesson manager window (one for the program's life) and the lesson download window.
    TLessonManagerWindow &LessonManager() { return FLessonManager; }
    TLessonDownloadWindow &LessonDownloads() { return FLessonDownloads; }
    // "Quản lý bài học": the tray menu's item, the statistics window's button.
    void OpenLessonManager() { FLessonManager.Manager().Open(); }
    // The preferences window and its colour windows, made on first use.
    TPreferencesWindowsUi &Preferences() { return FPreferences; }
    // The hot keys, the tray menu and the commands they share with the panel.
    TProgramKeys &Keys() { return FKeys; }
    // The help bubble: a topic shown (unless confirmed or help is off), or hidden.
    void ShowHelpTopic(int topic) { FHelp.Logic().ShowHelpTopic(topic); }
    void HideHelp() { FHelp.Logic().HideHelp(); }
    THelpBubbleWindow &HelpBubble() { return FHelp; }
    // The start screen (About); the first run's splash opens it by itself.
    void ShowStartScreen() { FStart.ShowStartScreen(); }
    TStartWindows &StartWindows() { return FStart; }

private:
    // First made, last gone: every settings write of the program goes through
    // it, and its end writes the last of them.
    TSettingsWriteBack FSettingsWriteBack;
    TMainWindowState FState;
    TSdlAudioLibrary FAudio;
    TLoopHolds FHolds;
    TProgramOtherWindows FWindows;
    TStatisticsRefresh FStatisticsRefresh;
    TNoticePopup FNotices;
    // One notice when settings cannot be saved, while the notices stand.
    TSettingsSaveNotice FSettingsSaveNotice;
    THelpBubbleWindow FHelp;
    TMainPanelWindow FPanel;
    TWordCardWindow FCard;
    TControlBarWindow FControlBar;
    TWordSoundPlayer FSound;
    TServerExchange FExchange;
    TLearningLoop FLoop;
    TMainWindowLife FLife;
    TPanelControls FPanelControls;
    TWordWallWindow FWordWall; // the word wall and its match view
    TPractiseWordCards FPractiseCards; // the drag-to-match cards
    TExerciseWindowsUi FExerciseWindows;
    TStepWindowsUi FStepForms;
    TExerciseControl FExerciseControl;
    TMainWindowPorts FPorts; // after every window and service it names
    TEditedWordTable FEditedTable; // the table as the word editor sees it
    TWordEditorWindow FWordEditorWindow;
    TWordTable FWordTable;
    TProgramWordListWindows FWordListWindows;
    TProgramLessonViews FLessonViews;
    TWordLists FWordLists;
    TLessonSwitch FLessons;
    TLessonBackup FLessonBackup;
    TLessonArchiveImport FLessonArchives;
    TWordTableWindow FWordTableWindow;
    TStatisticsWindow FStatisticsWindow;
    TLessonDownloadWindow FLessonDownloads;
    TLessonManagerWindow FLessonManager;
    TPreferencesWindowsUi FPreferences;
    TStartWindows FStart; // the first-run splash and the start screen
    TProgramKeys FKeys; // the hot keys, the tray menu and their commands, after every window
    TExceptionHooks::TRegistration FPanelHook;
    TExceptionHooks::TRegistration FCardHook;
    // Added last, so it runs first: a damaged file or a failed write never ends the program.
    TExceptionHooks::TRegistration FStoreFaultHook;
};
