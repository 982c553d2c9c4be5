#pragma once

#include "base/Timer.h"
#include "learning/MainWindowState.h"
#include "screens/exercises/PractiseQuiz.h"
#include "screens/panel/LearningLoop.h"
#include "screens/panel/MainWindowPorts.h"

#include <memory>

// The choices of the step-completion window.
enum class TCompletionChoice : quint8 { ReLearn, LearnMore, RePractise, ReHear, ReSee, ReTest };

// The exercise windows (ui/ implements them).
class TExerciseWindows
{
public:
    virtual ~TExerciseWindows() = default;
    // A new quiz window in the mode showing its first question; the window owns
    // the quiz it makes over host. Null when none could be made.
    virtual TPractiseQuiz *OpenQuizWindow(TQuizMode mode, qint32 total, TQuizHost &host) = 0;
    // Closes every quiz window (deleted later) with its entry pop-ups.
    virtual void CloseQuizWindows() = 0;
    // The quiz of the open quiz window, null when none is open. A quiz that shows
    // nothing after its last word is still open.
    virtual TPractiseQuiz *CurrentQuiz() const = 0;
    virtual void CloseResultWindows() = 0;
    // The score pop-up for LastScore (made on first use, shown again each time).
    virtual void ShowScorePopup() = 0;

    // The step-completion window: shown (its show step runs every time) with only
    // the given choice offered; hidden, its countdown off.
    virtual void OfferCompletion(TCompletionChoice choice) = 0;
    virtual void HideCompletion() = 0;

    // The exercise indicators of the main panel: the word counter (number of
    // total) above the exercise's button (type 1..4), the practice clock, the
    // automatic flags.
    virtual void ShowWordCounter(int number, int total, int type) = 0;
    virtual void HideWordCounter() = 0;
    virtual void ShowClock(bool visible, qint32 seconds) = 0;
    virtual void ShowAutoFlag(int type, bool on) = 0;
};

// What the exercises need of windows that come later: help topics, the
// statistics window, drag-to-match word cards.
class TExerciseExtras
{
public:
    virtual ~TExerciseExtras() = default;
    virtual void ShowHelpTopic(int topic) = 0;
    virtual void HideHelpTopic() = 0;
    virtual void RefreshStatistics() = 0;
    // A drag-to-match word card (it brings its meaning card).
    virtual void DealWordCard(qint32 id) = 0;
    virtual void CloseWordCards() = 0;
};

// The exercise controller of the main window: starts, deals and stops the four
// exercises and the automatic test of the learning loop, keeps the automatic
// flags and the practice clock, and brings up the step-completion window when an
// exercise has no word left. Everything runs on the GUI thread.
class TExerciseControl final : public TExercises, public TQuizHost
{
public:
    TExerciseControl(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop,
                     TExerciseWindows &windows, TExerciseExtras &extras);

    // The starts; each first stops whatever runs.
    void StartPractise();
    void StartTest();
    bool StartAutoTest() override;
    void StartHearingPractise();
    void StartSeeingPractise();

    void StopPractise() override;
    void StopTesting() override;
    void CheckPractiseDone();
    void HideLearnDone();
    void OpenPractiseType(TQuizMode mode);

    void ShowScore() override;
    bool IsTypingQuizVisible() const override;
    void StopClock() override { FElapseTimer->SetEnabled(false); }
    bool IsHearingPractiseOpen() const { return IsQuizOpenIn(qmHearing); }
    bool IsSeeingPractiseOpen() const { return IsQuizOpenIn(qmSeeing); }
    bool IsQuizOpenIn(TQuizMode mode) const;

    // A key pressed ('1'..'4', the key of the event): answers only a test the user
    // started (Testing set, mode 2). True when it went to the quiz.
    bool AnswerKey(char key);

    // TimerPractise (dealing the cards) and TimerElapse (the clock), 1000 ms each.
    TTimer &PractiseTimer() { return *FPractiseTimer; }
    TTimer &ElapseTimer() { return *FElapseTimer; }
    void TimerPractiseTimer();
    void TimerElapseTimer();
    qint32 ClockSeconds() const { return FClock; }
    qint32 MatchedPairs() const { return FMatchedPairs; }
    // A drag-to-match pair was matched (the cards call it).
    void PairMatched();
    // A drag-to-match card found no free place: dealing stops and the clock runs
    // (a later match resumes dealing).
    void DealingBlocked();

    // The "a" labels: toggles the automatic flag of the type (1..4).
    void ToggleAutoFlag(int type);
    // The step button: "L" or "R" shows the step window; anything else nothing.
    void PanelStepClick(const QString &caption);

    // TQuizHost
    void ShowWordCounter(int number, int total, TQuizMode mode) override;
    void HideWordCounter() override;
    void OfferRepeat(TQuizMode mode) override;
    void CloseResultWindows() override;
    void EndAutoQuiz() override;
    void WordLearned(const TWordRecord &word) override;

private:
    void StopBeforeStart();
    void StartTypingPractise(TQuizMode mode, int helpTopic);

    TMainWindowState &FState;
    TMainWindowPorts &FPorts;
    TLearningLoop &FLoop;
    TExerciseWindows &FWindows;
    TExerciseExtras &FExtras;
    std::unique_ptr<TTimer> FPractiseTimer;
    std::unique_ptr<TTimer> FElapseTimer;
    qint32 FMatchedPairs = 0;
    qint32 FClock = 0;
    TWordRecord FTestWord;
};

