#pragma once

#include "screens/exercises/ExerciseControl.h"
#include "ui/exercises/CompletionWindow.h"
#include "ui/exercises/ExercisePanel.h"
#include "ui/exercises/QuizWindow.h"
#include "ui/exercises/ScorePopup.h"

#include <QPointer>

#include <memory>

// The exercise windows of the program: the quiz windows (the program keeps its
// own list of open ones, as guarded pointers), the score pop-up and the
// step-completion window, and the main panel's indicators.
class TExerciseWindowsUi final : public TExerciseWindows
{
public:
    // Only stored: the windows use them from their first showing on.
    TExerciseWindowsUi(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop,
                       TExerciseControl &control, TExerciseExtras &extras, TExercisePanel &panel,
                       TExerciseIndicators &indicators);
    ~TExerciseWindowsUi() override;

    TPractiseQuiz *OpenQuizWindow(TQuizMode mode, qint32 total, TQuizHost &host) override;
    void CloseQuizWindows() override;
    TPractiseQuiz *CurrentQuiz() const override;
    void CloseResultWindows() override;
    void ShowScorePopup() override;
    void OfferCompletion(TCompletionChoice choice) override;
    void HideCompletion() override;
    void ShowWordCounter(int number, int total, int type) override;
    void HideWordCounter() override;
    void ShowClock(bool visible, qint32 seconds) override;
    void ShowAutoFlag(int type, bool on) override;

    TQuizWindow *QuizWindow() const;
    TScorePopup *ScoreWindow() const { return FScore.get(); }
    // The completion window, made on first use.
    TCompletionWindow &LearnDone();
    bool LearnDoneExists() const { return FLearnDone != nullptr; }
    TCompletionWindow *LearnDoneForm() const { return FLearnDone.get(); }

private:
    TMainWindowState &FState;
    TMainWindowPorts &FPorts;
    TLearningLoop &FLoop;
    TExerciseControl &FControl;
    TExerciseExtras &FExtras;
    TExercisePanel &FPanel;
    TExerciseIndicators &FIndicators;
    QList<QPointer<TQuizWindow>> FQuizWindows;
    std::unique_ptr<TScorePopup> FScore;
    std::unique_ptr<TCompletionWindow> FLearnDone;
};
