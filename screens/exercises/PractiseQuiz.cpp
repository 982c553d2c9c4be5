#include "screens/exercises/PractiseQuiz.h"

#include "base/DateHelpers.h"
#include "learning/WordSchedule.h"
#include "storage/Settings.h"

#include <QLocale>

namespace {

constexpr int kClockMs = 100;

QString Quoted(QString meaning)
{
    meaning.remove(u'"');
    return u'"' + meaning + u'"';
}

} // namespace

TTestQuestion DealTestQuestion(TScheduleStore &store, const TWordRecord &word, const QString &today,
                               TRandomSource &random)
{
    TTestQuestion question;
    question.RightPosition = random.Random(4);
    QList<qint32> excluded{word.id};
    QString shown = Quoted(word.meaning);
    bool wordsLeft = true;
    for (int position = 0; position < 4; ++position) {
        TQuizOption &option = question.Options[size_t(position)];
        if (position == question.RightPosition) {
            option = {word.id, store.WordMeaning(word.id), true};
            continue;
        }
        // Once no wrong choice is left the other options stay unfilled, but the
        // right one is still placed.
        QString id = wordsLeft ? store.RandomDayWordIdExcept(today, excluded) : QString();
        wordsLeft = !id.isEmpty();
        if (!wordsLeft)
            continue;
        QString meaning = store.WordMeaning(id.toInt());
        if (shown.contains(meaning)) {
            // Once more, taken without a further test.
            id = store.RandomDayWordIdExcept(today, excluded);
            wordsLeft = !id.isEmpty();
            if (!wordsLeft)
                continue;
            meaning = store.WordMeaning(id.toInt());
        }
        option = {id.toInt(), meaning, true};
        excluded.append(option.Id);
        shown += u',' + Quoted(meaning);
    }
    return question;
}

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
    QString prompt;
    QString hint;
    if (FMode == qmSeeing) {
        prompt = FWord.meaning;
        FEntriesLeft = 1;
    } else {
        const bool played = PlayForced(FWord.id) > 0;
        prompt = QuizScoring::HiddenPrompt(FWord.title, played);
        FEntriesLeft = QuizScoring::HearingEntries(int(FWord.title.size()),
                                                   [](int n) { return RandomSource().Random(n); });
    }
    if (FMode == qmTest) {
        TScheduleStore store(*FState.LessonDatabase);
        FQuestion = DealTestQuestion(store, FWord, TodayStr(), RandomSource());
        FAnswerKey = QuizScoring::AnswerKey(FQuestion.RightPosition);
        FView.ShowQuestion(FMode, prompt, hint, &FQuestion);
        return;
    }
    if (FMode == qmSeeing) {
        hint = FWord.meaning;
        if (!FWord.pos.isEmpty())
            hint += QStringLiteral("\n\r") + FWord.pos;
    }
    FView.ShowQuestion(FMode, prompt, hint, nullptr);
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
    if (FMode == qmTest)
        return QuizScoring::TestPoints(FTenths);
    return QuizScoring::TypingPoints(FMode, FRight, FWrong, FTenths, int(FWord.title.size()));
}

void TPractiseQuiz::AnswerOption(int position)
{
    if (FMode != qmTest || !HasQuestion() || position < 0 || position > 3)
        return;
    const TQuizOption &option = FQuestion.Options[size_t(position)];
    TestAnswered(option.Filled && option.Id == FWord.id, false, false);
}

void TPractiseQuiz::AnswerByKey(char key)
{
    if (FMode != qmTest || !HasQuestion() || key < '1' || key > '4')
        return;
    TestAnswered(key == FAnswerKey, false, true);
}

void TPractiseQuiz::TimeOut()
{
    if (FMode != qmTest || !HasQuestion())
        return;
    TestAnswered(false, true, false);
}

void TPractiseQuiz::TestAnswered(bool right, bool timeout, bool byKey)
{
    const std::weak_ptr<bool> alive = FAlive;
    const qint32 id = FWord.id;
    if (right)
        FState.Session.SetLastScore(ComputeScore());
    else
        FState.Session.SetLastScore(timeout ? QuizScoring::TestTimeoutPoints : QuizScoring::TestWrongPoints);
    FState.Schedule->SetPracticeResult(id, qmTest, right ? 1 : -1);
    FHost.ShowScore();
    if (alive.expired())
        return;
    FTenths = 0;
    if (byKey)
        FAnswerKey = 0;
    if (!byKey && FState.Session.QuizInLearning) {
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
    const bool right = QLocale().toLower(entry) == QLocale().toLower(FWord.title)
                       || entry.compare(FWord.title, Qt::CaseInsensitive) == 0;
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
    const qint32 id = FWord.id;
    FHost.ShowScore();
    if (alive.expired())
        return;
    FTenths = 0;
    FTyped = 0;
    FState.Schedule->SetPracticeResult(id, FMode, 1);
    NextQuestion();
}

void TPractiseQuiz::Learned()
{
    if (FMode == qmTest || !HasQuestion())
        return;
    const std::weak_ptr<bool> alive = FAlive;
    FState.Schedule->SetLearned(FWord.id); // LastScore 3
    FState.Session.SetLastScore(QuizScoring::LearnedPoints);
    FHost.WordLearned(FWord);
    if (alive.expired())
        return;
    FinishWord();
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
