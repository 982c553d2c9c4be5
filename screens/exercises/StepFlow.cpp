#include "screens/exercises/StepFlow.h"

#include "base/DateHelpers.h"
#include "base/IntegerText.h"
#include "storage/SettingRanges.h"
#include "base/Log.h"
#include "learning/PracticeTypes.h"
#include "learning/WordSchedule.h"
#include "screens/panel/PanelLayout.h"
#include "storage/ScheduleStore.h"
#include "storage/Settings.h"

namespace {
constexpr int kTickMs = 1000;
}

TNextStep ChooseNextStep(const TDayStateChecks &done, bool autoPractise, bool autoHearing, bool autoSeeing,
                         bool autoTesting)
{
    if (autoPractise && !done.Practise)
        return TNextStep::Practise;
    if (autoHearing && !done.Hearing)
        return TNextStep::Hearing;
    if (autoSeeing && !done.Seeing)
        return TNextStep::Seeing;
    if (!autoTesting || done.Testing)
        return TNextStep::Review;
    return TNextStep::Test;
}

// --- Completion window ----------------------------------------------------------------------

TStepCompletion::TStepCompletion(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop,
                                 TExerciseControl &exercises, TExerciseExtras &extras, TCompletionView &view)
    : FState(state), FPorts(ports), FLoop(loop), FExercises(exercises), FExtras(extras), FView(view),
      FCountDown(CreateTimer())
{
    FCountDown->SetInterval(kTickMs);
    FCountDown->OnTimer = [this] { CountDownTimer(); };
}

TDayStateChecks TStepCompletion::ReadChecks()
{
    TWordSchedule &schedule = *FState.Schedule;
    return {schedule.GetLearnDone(), schedule.GetPractiseDone(), schedule.GetHearingDone(),
            schedule.GetSeeingDone(), schedule.GetTestingDone()};
}

void TStepCompletion::Shown()
{
    FCount = CountFrom;
    FCountDown->SetEnabled(true);
    FExercises.PractiseTimer().SetEnabled(false);
    FExercises.ElapseTimer().SetEnabled(false);
    FView.HideChoices();
    if (AllLearned) {
        const QString text = QStringLiteral("Tốt lắm! Bạn đã nhớ tất cả từ của ngày hôm nay!");
        FPorts.Notices.ShowNotice(text);
        FView.SetMessage(text);
        FCountDown->SetEnabled(false);
        FView.ShowChoice(TCompletionChoice::LearnMore);
    } else {
        FView.SetMessage(QStringLiteral("Chuyển sang bước tiếp theo..."));
        FState.Schedule->GetLearnDone(); // clears LearnDone when words still miss a mode
    }
    int topic = 7;
    if (FExercises.IsHearingPractiseOpen())
        topic = 9;
    else if (FExercises.IsSeeingPractiseOpen())
        topic = 10;
    else if (GetPractising())
        topic = 8;
    else if (GetTesting())
        topic = 11;
    FExtras.ShowHelpTopic(topic);
}

void TStepCompletion::Hidden()
{
    FCountDown->SetEnabled(false);
}

void TStepCompletion::CountDownTimer()
{
    if (ReadChecks().Any()) {
        if (!FView.IsShown())
            FView.ShowWindow();
        --FCount;
    } else {
        FCount = CountFrom;
    }
    if (FCount > 0)
        return;
    FCountDown->SetEnabled(false);
    if (AllLearned)
        return;
    const TDayStateChecks done = ReadChecks();
    switch (ChooseNextStep(done, GetAutoPractise(), GetAutoHearing(), GetAutoSeeing(), GetAutoTesting())) {
    case TNextStep::Practise: FExercises.StartPractise(); break;
    case TNextStep::Hearing: FExercises.StartHearingPractise(); break;
    case TNextStep::Seeing: FExercises.StartSeeingPractise(); break;
    case TNextStep::Review: FLoop.StartReviewMode(); break;
    case TNextStep::Test: FExercises.StartTest(); break;
    }
    FView.CloseWindow();
}

void TStepCompletion::RepeatExercise(int type)
{
    FState.LessonDatabase->Connect();
    FState.Schedule->ResetPracticeResults(type); // the all-remembered box when no row changed
    switch (type) {
    case ptPractised: FExercises.StartPractise(); break;
    case ptHeard: FExercises.StartHearingPractise(); break;
    case ptSaw: FExercises.StartSeeingPractise(); break;
    default: FExercises.StartTest(); break;
    }
    FExtras.HideHelpTopic();
    FView.CloseWindow();
}

void TStepCompletion::Choose(TCompletionChoice choice)
{
    FCountDown->SetEnabled(false);
    switch (choice) {
    case TCompletionChoice::ReLearn:
        FCount = CountFrom;
        try {
            FState.LessonDatabase->Connect();
            FState.Schedule->BuildTodaySchedule(sbLearnAgain);
        } catch (const std::exception &e) {
            qCWarning(lcVorla) << "learn-again rebuild failed:" << e.what();
        }
        ClearLearnDone();
        FExtras.HideHelpTopic();
        FView.HideWindow();
        return;
    case TCompletionChoice::LearnMore: {
        ClearLearnDone();
        try {
            FState.LessonDatabase->Connect();
            FState.Schedule->BuildTodaySchedule(sbLearnMore);
            TScheduleStore store(*FState.LessonDatabase);
            FPorts.Notices.ShowInfo(QStringLiteral("Số từ bạn sẽ học hôm nay: ")
                                    + QString::number(store.CountDayRows(TodayStr())));
        } catch (const std::exception &e) {
            qCWarning(lcVorla) << "learn-more rebuild failed:" << e.what();
        }
        FLoop.StartLearnMode();
        FExtras.HideHelpTopic();
        FView.CloseWindow();
        return;
    }
    case TCompletionChoice::RePractise:
        ClearPractiseDone();
        RepeatExercise(ptPractised);
        return;
    case TCompletionChoice::ReHear:
        ClearHearingDone();
        RepeatExercise(ptHeard);
        return;
    case TCompletionChoice::ReSee:
        ClearSeeingDone();
        RepeatExercise(ptSaw);
        return;
    case TCompletionChoice::ReTest:
        ClearTestingDone();
        RepeatExercise(ptTested);
        return;
    }
}

void TStepCompletion::Hover(bool entered, TCompletionChoice choice)
{
    if (entered)
        FCountDown->SetEnabled(false);
    else if (choice == TCompletionChoice::LearnMore || FView.IsShown())
        FCountDown->SetEnabled(true);
}

// --- Step chooser ---------------------------------------------------------------------------

TStepChooser::TStepChooser(TMainWindowState &state, TLearningLoop &loop, TExerciseControl &exercises,
                           TStepChooserView &view, TStepChooserHost host)
    : Host(std::move(host)), FState(state), FLoop(loop), FExercises(exercises), FView(view), FCountDown(CreateTimer())
{
    FCountDown->SetInterval(kTickMs);
    FCountDown->OnTimer = [this] { CountDownTimer(); };
}

bool TStepChooser::Created()
{
    if (GetStartAutoRun() || FState.Session.FirstRun) {
        FCountDown->SetEnabled(true);
        FCount = StartAutoRunNumRange.Clamp(TryTextToInt(GetStartAutoRunNum(FState.Session.FirstRun)).value_or(0));
        FView.ShowStartCount(FCount, true);
        return true;
    }
    FCountDown->SetEnabled(false);
    return false;
}

void TStepChooser::Shown()
{
    if (Host.HideSoundOnlyBanner)
        Host.HideSoundOnlyBanner();
    if (FState.Session.FirstRun)
        FCountDown->SetEnabled(true);
    if (Host.Holds && Host.ContainerRect && Host.Holds->IsHeldBy(TLoopHold::WordWall))
        FView.MoveWindow(StepWindowPlace(Host.ContainerRect(), FView.WindowSize(), true));
}

void TStepChooser::CountDownTimer()
{
    if (GetPaused())
        return;
    if (!(GetStartAutoRun() || !FView.IsStartPanelVisible() || FState.Session.FirstRun))
        return;
    int value = FCount - 1;
    if (value <= 0) {
        Start();
        value = 1;
    }
    FCount = value;
    if (FView.IsStartCountVisible())
        FView.ShowStartCount(value, true);
}

void TStepChooser::Start()
{
    FCount = 1;
    FView.ShowStartCount(1, FView.IsStartCountVisible());
    FCountDown->SetEnabled(false);
    FView.HideStartPanel();
    FView.HideWindow();
    FLoop.StepStart(); // loop timer on, the user has started; a first run begins learning
}

void TStepChooser::Choose(TStepChoice choice)
{
    switch (choice) {
    case TStepChoice::Learn:
        FLoop.StartLearnMode();
        FLoop.StartPlaying();
        break;
    case TStepChoice::Review:
        FLoop.StartReviewMode();
        FLoop.StartPlaying();
        break;
    case TStepChoice::Practise: FExercises.StartPractise(); break;
    case TStepChoice::Hear: FExercises.StartHearingPractise(); break;
    case TStepChoice::See: FExercises.StartSeeingPractise(); break;
    case TStepChoice::Test: FExercises.StartTest(); break;
    }
    FView.HideWindow();
}

void TStepChooser::HoldCountDown(bool held)
{
    FCountDown->SetEnabled(!held);
}

void TStepChooser::PractiseLeft()
{
    if (StepLeaveRestartsCountDown(FLoop.HasUserStarted(), GetStartAutoRun()))
        FCountDown->SetEnabled(true);
}
