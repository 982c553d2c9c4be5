#include "ui/hotkeys/ProgramKeys.h"

#include "screens/exercises/ExerciseControl.h"
#include "screens/panel/LearningLoop.h"
#include "screens/panel/LoopHolds.h"
#include "screens/panel/MainWindowLife.h"
#include "screens/panel/SpeedControls.h"
#include "screens/wordlists/WordLists.h"
#include "storage/Settings.h"
#include "ui/card/ControlBarWindow.h"
#include "ui/card/WordCardWindow.h"
#include "ui/exercises/CompletionWindow.h"
#include "ui/exercises/ExerciseWindows.h"
#include "ui/exercises/StepWindow.h"
#include "ui/exercises/StepWindows.h"
#include "ui/hotkeys/TrayMenu.h"
#include "ui/panel/DisplayWindow.h"
#include "ui/panel/MainPanelWindow.h"
#include "ui/preferences/PreferencesWindowsUi.h"
#include "ui/statistics/StatisticsWindow.h"
#include "ui/wordeditor/WordEditorWindow.h"
#include "ui/wordwall/WordWallWindow.h"

#include <QApplication>

namespace {

TProgramCommandLinks CommandLinks(const TProgramKeyLinks &f, const TProgramKeys &keys)
{
    return {f.State,
            f.Notices,
            f.Recorder,
            f.ShowHelpTopic,
            f.HideHelpTopic,
            [&keys] { return keys.HelpContext(); },
            [&f] { f.Statistics.Logic().Toggle(); },
            [&f] { return f.Preferences.IsPreferencesVisible(); },
            [&f] { f.Preferences.TogglePreferences(); },
            [&f](bool editMode) {
                if (editMode)
                    f.WordEditor.Logic().OpenEditCurrentWord();
                else
                    f.WordEditor.Logic().OpenAdd();
            },
            f.ShowStartScreen};
}

TKeyActionLinks ActionLinks(TProgramKeyLinks &f, const TProgramKeys &keys)
{
    TKeyActionLinks a;
    a.Windows = [&keys] { return keys.Windows(); };
    a.BeginUserAction = [&f] { return f.Loop.BeginUserAction(); };
    a.ToggleDisplayWindow = [&f] { f.Panel.LabelDisplayClick(); };
    a.CloseControlBarWindow = [&f] { f.ControlBar.Logic()->Close(); };
    a.MainClose = [&f] { f.Life.ImageCloseHoverClick(); };
    a.StopPractise = [&f] { f.Exercises.StopPractise(); };
    a.StopTesting = [&f] { f.Exercises.StopTesting(); };
    a.ArrangeMainPanel = [&f] { f.Loop.ArrangeMainPanel(); };
    a.CloseControlBar = [&f] { f.Loop.CloseControlBar(); };
    a.OpenPastedText = [&f] { f.Lists.OpenPastedText(); };
    a.RestartWordWall = [&f] { f.WordWall.Logic().PressF5(); };
    a.ToggleSound = [&f] { f.Controls.ToggleSoundOn(); };
    a.ShowPreviousWord = [&f] { f.Loop.ShowPreviousWord(); };
    a.ShowNextWord = [&f] { f.Loop.ShowNextWord(); };
    a.ReplayCurrentWord = [&f] { f.Loop.ReplayCurrentWord(); };
    a.RememberCardWord = [&f] { f.Card.Logic()->LabelMeaningDblClick(); };
    a.AnswerKey = [&f](char key) { f.Exercises.AnswerKey(key); };
    a.ToggleWallLearned = [&f] { f.WordWall.Logic().ToggleHoveredLearned(); };
    a.StartLearnMode = [&f] { f.Loop.StartLearnMode(); };
    a.StartReviewMode = [&f] { f.Loop.StartReviewMode(); };
    a.StartPlaying = [&f] { f.Loop.StartPlaying(); };
    a.StartPractise = [&f] { f.Exercises.StartPractise(); };
    a.StartTest = [&f] { f.Exercises.StartTest(); };
    a.LearnMore = [&f] { f.ExerciseWindows.LearnDone().Completion().Choose(TCompletionChoice::LearnMore); };
    a.ToggleSpeedMode = [&f] { f.Controls.ToggleSpeedMode(); };
    a.ToggleLoved = [&f] { f.ControlBar.Logic()->LoveClick(); };
    a.TogglePronunciationLoop = [&f] { f.Loop.TogglePronunciationLoop(); };
    a.PlayInOtherAccent = [&f] { f.ControlBar.Logic()->PlayInOtherAccent(); };
    return a;
}

// A choice of the step window; only while it exists.
std::function<void()> StepChoice(TStepWindowsUi &steps, TStepChoice choice)
{
    return [&steps, choice] {
        if (TStepWindow *step = steps.StepForm())
            step->Chooser().Choose(choice);
    };
}

} // namespace

TProgramKeys::TProgramKeys(const TProgramKeyLinks &links)
    : F(links), FCommands(CommandLinks(F, *this)), FActions(ActionLinks(F, *this), FCommands),
      FFilter([this] { return Windows(); }, [this](const TKeyAction &action) { FActions.Run(action); })
{
    TTrayMenuCommands menu;
    menu.Learn = [this] { F.Steps.Step().Chooser().Choose(TStepChoice::Learn); };
    menu.Review = [this] {
        F.Loop.StartPlaying();
        F.Loop.StartReviewMode();
    };
    menu.Practise = StepChoice(F.Steps, TStepChoice::Practise);
    menu.Hear = StepChoice(F.Steps, TStepChoice::Hear);
    menu.See = StepChoice(F.Steps, TStepChoice::See);
    menu.Test = StepChoice(F.Steps, TStepChoice::Test);
    menu.TodayWords = [this] { F.Lists.OpenTodayWords(); };
    menu.Record = [this] { FCommands.StartRecorder(); };
    menu.Preferences = [this] { FCommands.ImageConfigHoverClick(); };
    menu.AddWord = [this] { FCommands.AddWord(); };
    menu.WordLists = [this] { F.Lists.OpenLessonWords(); };
    menu.Statistics = [this] { FCommands.ImageStatClick(); };
    menu.LessonManager = F.OpenLessonManager;
    menu.About = [this] { FCommands.About1Click(); };
    menu.Exit = [this] { F.Life.ImageCloseHoverClick(); };
    BuildTrayMenu(*F.Panel.TrayMenu(), menu);
    F.Panel.SetCommands(FCommands);
    qApp->installEventFilter(&FFilter); // removed again when the filter goes
}

TProgramKeys::~TProgramKeys() = default;

TKeyWindowState TProgramKeys::Windows() const
{
    TKeyWindowState w;
    w.WordTableVisible = F.Holds.IsHeldBy(TLoopHold::WordTable);
    w.WordEditorVisible = F.Holds.IsHeldBy(TLoopHold::WordEditor);
    w.StatisticsVisible = F.Statistics.isVisible();
    w.DisplayWindowVisible = F.Panel.DisplayWindow() && F.Panel.DisplayWindow()->isVisible();
    w.PreferencesVisible = F.Preferences.IsPreferencesVisible();
    w.WordWallOpen = F.Holds.IsHeldBy(TLoopHold::WordWall);
    w.CardVisible = F.Card.IsVisible();
    w.ControlBarExists = true; // made with the program
    w.Practising = GetPractising();
    w.Testing = GetTesting();
    w.TestQuizOpen = F.Exercises.IsQuizOpenIn(qmTest);
    w.TypingQuizVisible = F.Exercises.IsTypingQuizVisible();
    return w;
}

THelpContext TProgramKeys::HelpContext() const
{
    THelpContext c;
    c.SoundDownloadFailed = F.State.Session.SoundDownloadFailed;
    c.WordWallOpen = F.Holds.IsHeldBy(TLoopHold::WordWall);
    c.WordWallListKind = F.WordWall.Logic().ListKind();
    c.Practising = GetPractising();
    c.HearingOpen = F.Exercises.IsHearingPractiseOpen();
    c.SeeingOpen = F.Exercises.IsSeeingPractiseOpen();
    c.Testing = GetTesting();
    c.RecorderRunning = F.Recorder.IsRecorderRunning();
    c.StatisticsVisible = F.Statistics.isVisible();
    c.DisplayWindowVisible = F.Panel.DisplayWindow() && F.Panel.DisplayWindow()->isVisible();
    c.PreferencesVisible = F.Preferences.IsPreferencesVisible();
    c.Step = ReadSetting(QString::fromLatin1(SettingKey::Step), QString::fromLatin1(SettingDefault::Step));
    return c;
}
