#pragma once

#include "base/Timer.h"
#include "learning/MainWindowState.h"
#include "learning/QuizDealing.h"
#include "learning/QuizScoring.h"
#include "screens/panel/MainWindowPorts.h"

#include <QString>

#include <functional>
#include <memory>

// What the quiz window shows; the window implements it.
class TQuizView
{
public:
    virtual ~TQuizView() = default;
    // A new question: the mode's layout with the prompt (test: the options).
    virtual void ShowQuestion(TQuizMode mode, const QString &prompt, const QString &promptHint,
                              const TTestQuestion *test) = 0;
    // No word left: nothing shows, the window stays open.
    virtual void ShowNothing() = 0;
    virtual void ShowEntriesLeft(int entries) = 0;
    // A typed entry's pop-up (numbered from 1 per word).
    virtual void AddEntryPopup(const QString &entry, int number, bool right) = 0;
    virtual void ClearInput() = 0;
};

// What the quiz asks of the main window and the windows around it.
class TQuizHost
{
public:
    virtual ~TQuizHost() = default;
    virtual void ShowScore() = 0;
    // The main panel's word counter: shown with the question number and total
    // above the exercise's button, or hidden.
    virtual void ShowWordCounter(int number, int total, TQuizMode mode) = 0;
    virtual void HideWordCounter() = 0;
    // The completion window offers this exercise again (the day-state flag is set).
    virtual void OfferRepeat(TQuizMode mode) = 0;
    virtual void CloseResultWindows() = 0;
    // The automatic test ends after its answer: the loop goes on.
    virtual void EndAutoQuiz() = 0;
    // The user knows the word: lesson progress, statistics, counters, "Nhớ: " notice.
    virtual void WordLearned(const TWordRecord &word) = 0;
};

// The quiz of one quiz window: the test, the hearing and the seeing exercise.
// The 100 ms quiz clock (tenths) times answers and, in the test, times a question
// out at 5 s. Answers come from clicks, keys and typed entries. A handler of the
// host may delete the quiz (it closes its window): every step re-checks that the
// quiz is still alive after calling out.
class TPractiseQuiz
{
public:
    TPractiseQuiz(TMainWindowState &state, TMainWindowPorts &ports, TQuizHost &host, TQuizView &view,
                  TQuizMode mode, qint32 total);
    ~TPractiseQuiz();
    TPractiseQuiz(const TPractiseQuiz &) = delete;
    TPractiseQuiz &operator=(const TPractiseQuiz &) = delete;

    TQuizMode Mode() const { return FMode; }
    qint32 Total() const { return FTotal; }
    // Open means the window exists, even while it shows nothing after the last word.
    bool HasQuestion() const { return FWord.id > 0; }
    const TWordRecord &Word() const { return FWord; }
    const TTestQuestion &Question() const { return FQuestion; }
    int EntriesLeft() const { return FEntriesLeft; }
    int Tenths() const { return FTenths; }
    TTimer &Clock() { return *FClock; }
    // Runs at every tick of the quiz clock (the window shows the time).
    std::function<void()> OnTick;

    // The window shows: the first question.
    void Start();
    void NextQuestion();
    // Test answers: an option (0..3) clicked, a key '1'..'4', the time-out.
    void AnswerOption(int position);
    void AnswerByKey(char key);
    void TimeOut();
    // Hearing and seeing: one typed entry (Enter or Esc in the typing box).
    void SubmitEntry(const QString &text);
    void Learned();
    void Skip();
    void ReplayWord(qint32 id = 0);
    // The window closes: the clock stops and the automatic test is over.
    void Close();

    int ComputeScore() const;

private:
    void PrepareQuestion();
    void TestAnswered(QuizScoring::TTestAnswer answer, bool byKey);
    // Score shown, result stored (ok 1 whatever the points), next question.
    // The score pop-up, then StoreAndNext.
    void FinishWord();
    // The word's result stored (ok), the clock and the typed count reset, the next question.
    void StoreAndNext();
    qint64 PlayForced(qint32 id);
    void ClockTick();

    TMainWindowState &FState;
    TMainWindowPorts &FPorts;
    TQuizHost &FHost;
    TQuizView &FView;
    const TQuizMode FMode;
    qint32 FTotal;
    std::unique_ptr<TTimer> FClock;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

    TWordRecord FWord;
    TTestQuestion FQuestion;
    int FQuestionCount = 0;
    int FTenths = 0;
    int FEntriesLeft = 0;
    int FTyped = 0;
    int FRight = 0;
    int FWrong = 0;
    char FAnswerKey = 0;
};
