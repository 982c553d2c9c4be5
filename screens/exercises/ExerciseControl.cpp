#include "screens/exercises/ExerciseControl.h"

#include "base/DateHelpers.h"
#include "base/Log.h"
#include "learning/PracticeTypes.h"
#include "learning/WordSchedule.h"
#include "storage/Settings.h"

namespace {

constexpr int kTickMs = 1000;

struct TAutoFlag
{
    bool (*Get)();
    bool (*Set)();
    bool (*Clear)();
};

TAutoFlag AutoFlagOf(int type)
{
    switch (type) {
    case ptPractised: return {GetAutoPractise, SetAutoPractise, ClearAutoPractise};
    case ptTested: return {GetAutoTesting, SetAutoTesting, ClearAutoTesting};
    case ptHeard: return {GetAutoHearing, SetAutoHearing, ClearAutoHearing};
    default: return {GetAutoSeeing, SetAutoSeeing, ClearAutoSeeing};
    }
}

} // namespace

TExerciseControl::TExerciseControl(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop,
                                   TExerciseWindows &windows, TExerciseExtras &extras)
    : FState(state), FPorts(ports), FLoop(loop), FWindows(windows), FExtras(extras),
      FPractiseTimer(CreateTimer()), FElapseTimer(CreateTimer())
{
    FPractiseTimer->SetInterval(kTickMs);
    FPractiseTimer->OnTimer = [this] { TimerPractiseTimer(); };
    FElapseTimer->SetInterval(kTickMs);
    FElapseTimer->OnTimer = [this] { TimerElapseTimer(); };
}

// --- Starts ---------------------------------------------------------------------------------

void TExerciseControl::StopBeforeStart()
{
    FLoop.CloseControlBar();
    FPorts.Windows.CloseWordList();
    StopPractise();
    StopTesting();
}

void TExerciseControl::StartPractise()
{
    FMatchedPairs = 0;
    FClock = 0;
    StopBeforeStart();
    FExtras.ShowHelpTopic(3);
    if (FLoop.InTrayMode())
        FPorts.Panel.RestoreFromTray();
    ClearPractiseDone();
    SetPractising();
    FLoop.ArrangeMainPanel();
    try {
        FState.Session.PractiseIds = FState.Schedule->LoadPractiseIds();
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "words to match not read:" << e.what();
        FState.Session.PractiseIds.clear();
    }
    if (FState.Session.PractiseIds.isEmpty()) {
        FWindows.ShowClock(false, FClock);
        FElapseTimer->SetEnabled(false);
        FWindows.HideWordCounter();
        FPractiseTimer->SetEnabled(false);
    } else {
        FPractiseTimer->SetEnabled(true);
        FWindows.ShowWordCounter(FMatchedPairs, int(FState.Session.PractiseIds.size()), ptPractised);
    }
    CheckPractiseDone();
}

void TExerciseControl::StartTest()
{
    StopBeforeStart();
    ClearPractising();
    ClearTestingDone();
    FExtras.ShowHelpTopic(4);
    SetTesting();
    FLoop.ArrangeMainPanel();
    OpenPractiseType(qmTest);
    if (FLoop.InTrayMode())
        FPorts.Panel.RestoreFromTray();
}

bool TExerciseControl::StartAutoTest()
{
    // The word search looks for the first word shown in "EV" today while this is set.
    FState.Session.QuizInLearning = true;
    FState.Schedule->NextPracticeWord(ptTested, FTestWord);
    if (FTestWord.id <= 0) {
        FState.Session.QuizInLearning = false; // set only while the test runs
        return false;
    }
    FLoop.CloseControlBar();
    FPorts.Windows.CloseWordList();
    StopPractise();
    StopTesting();
    FState.Session.QuizInLearning = true; // the quiz window's close cleared it
    ClearPractising();
    ClearTestingDone();
    FLoop.ArrangeMainPanel();
    OpenPractiseType(qmTest);
    FPorts.Panel.MinimizeToTray();
    FPorts.Steps.HideStepWindow();
    return true;
}

void TExerciseControl::StartHearingPractise()
{
    StartTypingPractise(qmHearing, 5);
}

void TExerciseControl::StartSeeingPractise()
{
    StartTypingPractise(qmSeeing, 6);
}

void TExerciseControl::StartTypingPractise(TQuizMode mode, int helpTopic)
{
    // The word wall stays, and the day-state flag is the completion window's to clear.
    ClearTesting();
    FLoop.CloseControlBar();
    StopPractise();
    StopTesting();
    SetPractising();
    FLoop.ArrangeMainPanel();
    FExtras.ShowHelpTopic(helpTopic);
    OpenPractiseType(mode);
    if (FLoop.InTrayMode())
        FPorts.Panel.RestoreFromTray();
}

void TExerciseControl::OpenPractiseType(TQuizMode mode)
{
    const qint32 total = std::max<qint32>(FState.Schedule->CountPracticeLeft(mode), 0);
    FWindows.OpenQuizWindow(mode, total, *this);
}

// --- Stops ----------------------------------------------------------------------------------

void TExerciseControl::StopPractise()
{
    HideLearnDone();
    ClearPractising();
    FExtras.CloseWordCards();
    FState.Session.PractiseIndex = 0;
    FPractiseTimer->SetEnabled(false);
}

void TExerciseControl::StopTesting()
{
    HideLearnDone();
    ClearTesting();
    FWindows.CloseQuizWindows();
}

void TExerciseControl::HideLearnDone()
{
    FWindows.HideCompletion();
}

void TExerciseControl::CheckPractiseDone()
{
    if (!FState.Schedule->GetPractiseDone())
        return;
    SetPractiseDone();
    FWindows.OfferCompletion(TCompletionChoice::RePractise);
}

void TExerciseControl::PairMatched()
{
    ++FMatchedPairs;
    FWindows.ShowWordCounter(FMatchedPairs, int(FState.Session.PractiseIds.size()), ptPractised);
    FPractiseTimer->SetEnabled(true); // dealing resumes where a card found no place
    CheckPractiseDone();
}

void TExerciseControl::DealingBlocked()
{
    FPractiseTimer->SetEnabled(false);
    FWindows.ShowWordCounter(FMatchedPairs, int(FState.Session.PractiseIds.size()), ptPractised);
    FWindows.ShowClock(true, FClock);
    FElapseTimer->SetEnabled(true);
}

// --- Quiz -----------------------------------------------------------------------------------

void TExerciseControl::ShowScore()
{
    FWindows.ShowScorePopup();
}

bool TExerciseControl::IsQuizOpenIn(TQuizMode mode) const
{
    const TPractiseQuiz *quiz = FWindows.CurrentQuiz();
    return quiz && quiz->Mode() == mode;
}

bool TExerciseControl::IsTypingQuizVisible() const
{
    const TPractiseQuiz *quiz = FWindows.CurrentQuiz();
    // Open counts, even while it shows nothing after its last word.
    return quiz && quiz->Mode() != qmTest;
}

bool TExerciseControl::AnswerKey(char key)
{
    if (key < '1' || key > '4' || !GetTesting())
        return false;
    TPractiseQuiz *quiz = FWindows.CurrentQuiz();
    if (!quiz || quiz->Mode() != qmTest || !quiz->HasQuestion())
        return false;
    quiz->AnswerByKey(key);
    return true;
}

void TExerciseControl::ShowWordCounter(int number, int total, TQuizMode mode)
{
    FWindows.ShowWordCounter(number, total, mode);
}

void TExerciseControl::HideWordCounter()
{
    FWindows.HideWordCounter();
}

void TExerciseControl::OfferRepeat(TQuizMode mode)
{
    FWindows.OfferCompletion(mode == qmTest      ? TCompletionChoice::ReTest
                             : mode == qmHearing ? TCompletionChoice::ReHear
                                                 : TCompletionChoice::ReSee);
}

void TExerciseControl::CloseResultWindows()
{
    FWindows.CloseResultWindows();
}

void TExerciseControl::EndAutoQuiz()
{
    FState.Session.QuizInLearning = false;
    FLoop.Timer().SetEnabled(true);
    FLoop.StartLearnMode(); // stops the quiz
    if (!FLoop.InTrayMode())
        FPorts.Panel.RestoreFromTray();
}

void TExerciseControl::WordLearned(const TWordRecord &word)
{
    FPorts.Windows.UpdateLessonProgress();
    if (FPorts.Holds.IsHeldBy(TLoopHold::Statistics))
        FExtras.RefreshStatistics();
    FPorts.Notices.ShowInfo(QStringLiteral("Nhớ: ") + word.title);
    FState.Schedule->StoreLearnedCount();
    FPorts.Panel.UpdateCounters();
    FLoop.ArrangeMainPanel();
}

// --- Timers and panel -----------------------------------------------------------------------

void TExerciseControl::TimerPractiseTimer()
{
    // The clock pauses while cards are dealt.
    FWindows.ShowClock(false, FClock);
    FElapseTimer->SetEnabled(false);
    TLearningSession &session = FState.Session;
    if (session.PractiseIndex >= session.PractiseIds.size()) {
        FPractiseTimer->SetEnabled(false);
        const bool any = !session.PractiseIds.isEmpty();
        FWindows.ShowClock(any, FClock);
        FElapseTimer->SetEnabled(any);
        return;
    }
    const qint32 id = session.PractiseIds.at(session.PractiseIndex).toInt();
    ++session.PractiseIndex;
    FExtras.DealWordCard(id);
}

void TExerciseControl::TimerElapseTimer()
{
    ++FClock;
    FWindows.ShowClock(true, FClock);
}

void TExerciseControl::ToggleAutoFlag(int type)
{
    const TAutoFlag flag = AutoFlagOf(type);
    const bool on = !flag.Get();
    if (on)
        flag.Set();
    else
        flag.Clear();
    FWindows.ShowAutoFlag(type, on);
}

void TExerciseControl::PanelStepClick(const QString &caption)
{
    if (caption == u"L" || caption == u"R")
        FPorts.Steps.ShowStepWindow();
}
