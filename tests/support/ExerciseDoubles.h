#pragma once

// Doubles of the exercise windows: quizzes made over a recording view, the
// completion window and the indicators as a log, the later windows recorded.

#include "support/FakeScheduler.h"
#include "support/RecordingPorts.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedRandom.h"
#include "support/TodayLesson.h"

#include "base/MessageBoxes.h"
#include "base/RandomSource.h"

#include "screens/exercises/ExerciseControl.h"
#include "screens/exercises/StepFlow.h"

#include <memory>
#include <vector>

class TRecordingQuizView final : public TQuizView
{
public:
    explicit TRecordingQuizView(TPortLog &log) : FLog(log) {}
    void ShowQuestion(TQuizMode mode, const QString &prompt, const QString &hint, const TTestQuestion *) override
    {
        FLog.Add(QStringLiteral("Quiz.ShowQuestion(%1,%2)").arg(int(mode)).arg(prompt));
        Prompt = prompt;
        Hint = hint;
    }
    void ShowNothing() override { FLog.Add(QStringLiteral("Quiz.ShowNothing")); }
    void ShowEntriesLeft(int entries) override { EntriesShown.append(entries); }
    void AddEntryPopup(const QString &entry, int number, bool right) override
    {
        FLog.Add(QStringLiteral("Quiz.Entry(%1,%2,%3)").arg(entry).arg(number).arg(right ? 1 : 0));
    }
    void ClearInput() override {}
    QString Prompt;
    QString Hint;
    QList<int> EntriesShown;

private:
    TPortLog &FLog;
};

// Quiz windows, the completion window and the panel's exercise indicators.
class TFakeExerciseWindows final : public TExerciseWindows
{
public:
    explicit TFakeExerciseWindows(TPortLog &log) : View(log), FLog(log) {}
    TPractiseQuiz *OpenQuizWindow(TQuizMode mode, qint32 total, TQuizHost &host) override
    {
        FLog.Add(QStringLiteral("Windows.OpenQuiz(%1,%2)").arg(int(mode)).arg(total));
        Quiz = std::make_unique<TPractiseQuiz>(*State, *Ports, host, View, mode, total);
        TPractiseQuiz *quiz = Quiz.get();
        if (OnOpen)
            OnOpen(*quiz);
        quiz->Start();
        return quiz;
    }
    void CloseQuizWindows() override
    {
        if (!Quiz)
            return;
        FLog.Add(QStringLiteral("Windows.CloseQuiz"));
        Quiz->Close();
        // Closed from its own handler, a window goes later; the quiz re-checks
        // after every call out, so deleting at once must be safe as well.
        if (DeleteAtOnce)
            Quiz.reset();
        else
            Closed.push_back(std::move(Quiz));
    }
    TPractiseQuiz *CurrentQuiz() const override { return Quiz.get(); }
    void CloseResultWindows() override { FLog.Add(QStringLiteral("Windows.CloseResultWindows")); }
    void ShowScorePopup() override
    {
        Scores.append(State->Session.LastScore());
        if (OnScore)
            OnScore();
    }
    void OfferCompletion(TCompletionChoice choice) override
    {
        FLog.Add(QStringLiteral("Windows.OfferCompletion(%1)").arg(int(choice)));
        Offered.append(choice);
    }
    void HideCompletion() override { FLog.Add(QStringLiteral("Windows.HideCompletion")); }
    void ShowWordCounter(int number, int total, int type) override
    {
        Counter = QStringLiteral("%1/%2@%3").arg(number).arg(total).arg(type);
    }
    void HideWordCounter() override { Counter = QStringLiteral("hidden"); }
    void ShowClock(bool visible, qint32 seconds) override { Clock = visible ? seconds : -1; }
    void ShowAutoFlag(int type, bool on) override { FLog.Add(QStringLiteral("Windows.AutoFlag(%1,%2)").arg(type).arg(on)); }

    TMainWindowState *State = nullptr;
    TMainWindowPorts *Ports = nullptr;
    TRecordingQuizView View;
    std::unique_ptr<TPractiseQuiz> Quiz;
    std::vector<std::unique_ptr<TPractiseQuiz>> Closed;
    bool DeleteAtOnce = false;
    std::function<void(TPractiseQuiz &)> OnOpen;
    std::function<void()> OnScore; // runs inside the score pop-up's show
    QList<int> Scores; // LastScore at every score pop-up
    QList<TCompletionChoice> Offered;
    QString Counter;
    int Clock = -1;

private:
    TPortLog &FLog;
};

class TRecordingExerciseExtras final : public TExerciseExtras
{
public:
    explicit TRecordingExerciseExtras(TPortLog &log) : FLog(log) {}
    void ShowHelpTopic(int topic) override { FLog.Add(QStringLiteral("Extras.ShowHelpTopic(%1)").arg(topic)); }
    void HideHelpTopic() override { FLog.Add(QStringLiteral("Extras.HideHelpTopic")); }
    void RefreshStatistics() override { FLog.Add(QStringLiteral("Extras.RefreshStatistics")); }
    void DealWordCard(qint32 id) override { Dealt.append(id); }
    void CloseWordCards() override { FLog.Add(QStringLiteral("Extras.CloseWordCards")); }
    QList<qint32> Dealt;

private:
    TPortLog &FLog;
};

class TRecordingCompletionView final : public TCompletionView
{
public:
    explicit TRecordingCompletionView(TPortLog &log) : FLog(log) {}
    bool IsShown() const override { return Shown; }
    void ShowWindow() override { FLog.Add(QStringLiteral("Completion.Show")); Shown = true; }
    void HideWindow() override { FLog.Add(QStringLiteral("Completion.Hide")); Shown = false; }
    void CloseWindow() override { FLog.Add(QStringLiteral("Completion.Close")); Shown = false; }
    void SetMessage(const QString &text) override { Message = text; }
    void HideChoices() override { Choices.clear(); }
    void ShowChoice(TCompletionChoice choice) override { Choices.append(choice); }
    bool Shown = false;
    QString Message;
    QList<TCompletionChoice> Choices;

private:
    TPortLog &FLog;
};


// The exercises port of a test whose controller is made after the ports (the
// controller needs the loop, the loop the ports): it forwards to Target.
class TForwardExercises final : public TExercises
{
public:
    void StopPractise() override { Target->StopPractise(); }
    void StopTesting() override { Target->StopTesting(); }
    bool StartAutoTest() override { return Target->StartAutoTest(); }
    void ShowScore() override { Target->ShowScore(); }
    bool IsTypingQuizVisible() const override { return Target->IsTypingQuizVisible(); }
    void StopClock() override { Target->StopClock(); }
    TExercises *Target = nullptr;
};

// Virtual time from 10:00 on 2024-03-14, recorded boxes, scripted random numbers,
// recording ports whose exercises port forwards to a controller made later, and a
// lesson of the given words with today's list built. Tests add the windows, the
// loop and the controller.
struct TExerciseFixture
{
    TFakeScheduler Scheduler{};
    TScopedFakeScheduler SchedulerScope{Scheduler.Install()};
    TScriptedMessageBoxes Boxes;
    TScopedMessageBoxes BoxScope{Boxes};
    TScriptedRandom Random;
    TScopedRandom RandomScope{Random};
    TRecordingPorts Rec;
    TForwardExercises Forward;
    TMainWindowPorts Ports{Rec.Panel, Rec.Card, Rec.ControlBar, Rec.Sound, Rec.Steps,
                           Forward, Rec.Windows, Rec.Exchange, Rec.Notices, Rec.ModeLabel,
                           Rec.Holds, Rec.Recorder};
    TMainWindowState State;
    TTodayLesson Lesson;

    TExerciseFixture(const QList<QVariantMap> &words, QList<int> randoms)
        : Random(std::move(randoms)),
          Lesson((Scheduler.Clock().Set(QDateTime(QDate(2024, 3, 14), QTime(10, 0))), State), words, Rec.Notices,
                 Rec.ModeLabel)
    {
        Rec.Panel.SystemTrayAvailable = false;
    }
    void Sql(const QString &sql) { State.LessonDatabase->ExecuteBound(sql, {}); }
};
