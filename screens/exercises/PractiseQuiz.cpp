#include "screens/exercises/PractiseQuiz.h"

#include "base/DateHelpers.h"
#include "base/RandomSource.h"
#include "learning/SaveFailureNotice.h"
#include "learning/WordSchedule.h"
#include "storage/ScheduleStore.h"
#include "storage/Settings.h"

namespace {

constexpr int kClockMs = 100;

} // namespace

TPractiseQuiz::TPractiseQuiz(TMainWindowState &state, TMainWindowPorts &ports, TQuizHost &host, TQuizView &view,
                             TQuizMode mode, qint32 total)
    : FState(state), FPorts(ports), FHost(host), FView(view), FMode(mode), FTotal(total), FClock(CreateTimer())
{
    FClock->SetInterval(kClockMs);
    FClock->OnTimer = [this] { ClockTick(); };
}

TPractiseQuiz::~TPractiseQuiz()
{
    *FAlive = false;
}

void TPractiseQuiz::Start()
{
    FAnswerKey = 0;
    NextQuestion();
}

void TPractiseQuiz::NextQuestion()
{
    const std::weak_ptr<bool> alive = FAlive;
    FState.Schedule->NextPracticeWord(FMode, FWord);
    if (FWord.id <= 0) {
        FWord.id = -1;
        FClock->SetEnabled(false); // no time-out after the last word
        if (FTotal == 0)
            FHost.HideWordCounter();
        FTotal = 0;
        FView.ShowNothing();
        if (FMode == qmTest)
            SetTestingDone();
        else if (FMode == qmHearing)
            SetHearingDone();
        else
            SetSeeingDone();
        FHost.OfferRepeat(FMode);
        return;
    }
    ++FQuestionCount;
    if (FTotal != 0)
        FHost.ShowWordCounter(FQuestionCount, FTotal, FMode);
    else
        FHost.HideWordCounter();
    if (alive.expired())
        return;
    FClock->SetEnabled(true);
    PrepareQuestion();
}

qint64 TPractiseQuiz::PlayForced(qint32 id)
{
    SetForceSoundOn();
    const qint64 length = FPorts.Sound.PlayWordSound(id, GetAccent());
    ClearForceSoundOn();
    return length;
}

void TPractiseQuiz::PrepareQuestion()
{
    FRight = 0;
    FWrong = 0;
    FTyped = 0;
    const bool played = FMode != qmSeeing && PlayForced(FWord.id) > 0;
    TScheduleStore store(*FState.LessonDatabase);
    TQuizQuestion question = DealQuizQuestion(FMode, FWord, played, store, TodayStr(), RandomSource());
    FEntriesLeft = question.Entries;
    if (FMode == qmTest) {
        FQuestion = question.Test;
        FAnswerKey = QuizScoring::AnswerKey(FQuestion.RightPosition);
        FView.ShowQuestion(FMode, question.Prompt, question.Hint, &FQuestion);
        return;
    }
    FView.ShowQuestion(FMode, question.Prompt, question.Hint, nullptr);
    if (FMode == qmHearing)
        FView.ShowEntriesLeft(FEntriesLeft);
}

void TPractiseQuiz::ClockTick()
{
    ++FTenths;
    if (OnTick)
        OnTick();
    if (FMode == qmTest && FTenths % QuizScoring::TestTimeoutTenths == 0)
        TimeOut();
}

int TPractiseQuiz::ComputeScore() const
{
    return QuizScoring::QuizPoints(FMode, FTenths, FRight, FWrong, int(FWord.title.size()));
}

void TPractiseQuiz::AnswerOption(int position)
{
    if (FMode != qmTest || !HasQuestion() || position < 0 || position > 3)
        return;
    const TQuizOption &option = FQuestion.Options[size_t(position)];
    const bool right = option.Filled && option.Id == FWord.id;
    TestAnswered(right ? QuizScoring::TTestAnswer::Right : QuizScoring::TTestAnswer::Wrong, false);
}

void TPractiseQuiz::AnswerByKey(char key)
{
    if (FMode != qmTest || !HasQuestion() || key < '1' || key > '4')
        return;
    TestAnswered(key == FAnswerKey ? QuizScoring::TTestAnswer::Right : QuizScoring::TTestAnswer::Wrong, true);
}

void TPractiseQuiz::TimeOut()
{
    if (FMode != qmTest || !HasQuestion())
        return;
    TestAnswered(QuizScoring::TTestAnswer::TimedOut, false);
}

void TPractiseQuiz::TestAnswered(QuizScoring::TTestAnswer answer, bool byKey)
{
    const std::weak_ptr<bool> alive = FAlive;
    const qint32 id = FWord.id;
    const QuizScoring::TTestScore score = QuizScoring::ScoreTestAnswer(answer, FTenths);
    FState.Session.SetLastScore(score.Points);
    FState.Schedule->SetPracticeResult(id, qmTest, score.Ok);
    FHost.ShowScore();
    if (alive.expired())
        return;
    FTenths = 0;
    if (byKey)
        FAnswerKey = 0;
    if (AnswerEndsQuiz(FState.Session.QuizInLearning, byKey)) {
        FClock->SetEnabled(false);
        FHost.EndAutoQuiz(); // stops the quiz: this object may be gone
        return;
    }
    NextQuestion();
}

void TPractiseQuiz::SubmitEntry(const QString &text)
{
    if (FMode == qmTest || !HasQuestion())
        return;
    const std::weak_ptr<bool> alive = FAlive;
    FPorts.Sound.PlayWordSound(FWord.id, GetAccent());
    if (FTyped == 0)
        FHost.CloseResultWindows();
    if (alive.expired())
        return;
    ++FTyped;
    const QString entry = text.trimmed();
    const bool right = QuizScoring::EntryIsRight(entry, FWord.title);
    if (right)
        ++FRight;
    else
        ++FWrong;
    FView.AddEntryPopup(entry, FTyped, right);
    FView.ClearInput();
    const int before = FEntriesLeft;
    --FEntriesLeft;
    if (before != 1)
        FView.ShowEntriesLeft(FEntriesLeft);
    if (FEntriesLeft > 0)
        return;
    FState.Session.SetLastScore(ComputeScore());
    FinishWord();
}

void TPractiseQuiz::FinishWord()
{
    const std::weak_ptr<bool> alive = FAlive;
    FHost.ShowScore();
    if (alive.expired())
        return;
    StoreAndNext();
}

void TPractiseQuiz::StoreAndNext()
{
    FTenths = 0;
    FTyped = 0;
    FState.Schedule->SetPracticeResult(FWord.id, FMode, 1);
    NextQuestion();
}

void TPractiseQuiz::Learned()
{
    if (FMode == qmTest || !HasQuestion())
        return;
    const std::weak_ptr<bool> alive = FAlive;
    const TMarkSaveWatch save(FState.Session);
    const bool saved = FState.Schedule->SetLearned(FWord.id); // LastScore 3
    FState.Session.SetLastScore(QuizScoring::LearnedPoints);
    const TWordRecord word = FWord;
    // The score (with its verdict) first: the notice "Nhớ: " + the word comes
    // after it and stays.
    FHost.ShowScore();
    if (alive.expired())
        return;
    if (!saved) {
        save.TellNotSaved(FPorts.Notices, word.title);
    } else {
        FHost.WordLearned(word);
        if (alive.expired())
            return;
    }
    StoreAndNext();
}

void TPractiseQuiz::Skip()
{
    if (FMode == qmTest || !HasQuestion())
        return;
    FTenths = 0;
    FTyped = 0;
    // The result is stored with the LastScore of before.
    FState.Schedule->SetPracticeResult(FWord.id, FMode, 1);
    NextQuestion();
}

void TPractiseQuiz::ReplayWord(qint32 id)
{
    const qint32 word = id > 0 ? id : FWord.id;
    if (word > 0)
        PlayForced(word);
}

void TPractiseQuiz::Close()
{
    FClock->SetEnabled(false);
    FState.Session.QuizInLearning = false;
}
