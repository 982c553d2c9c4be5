#pragma once

#include "screens/exercises/ExerciseControl.h"
#include "ui/exercises/CompletionWindow.h"
#include "ui/exercises/QuizWindow.h"
#include "ui/exercises/ScorePopup.h"

#include <QPointer>

#include <functional>
#include <memory>

// The exercise windows of the program: the quiz windows (the program keeps its
// own list of open ones, as guarded pointers), the score pop-up and the
// step-completion window, and the main panel's indicators through callbacks of
// the main window.
class TExerciseWindowsUi final : public TExerciseWindows
{
public:
    explicit TExerciseWindowsUi(TMainWindowState &state);
    ~TExerciseWindowsUi() override;

    // The ports, the controller and the loop, made after this object (the windows
    // need them from their first use on).
    void Attach(TMainWindowPorts &ports, TLearningLoop &loop, TExerciseControl &control, TExerciseExtras &extras);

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

    // The main window's indicators (PanelTestWordNum, PanelElapse, the "a" labels).
    std::function<void(int number, int total, int type)> OnWordCounter;
    std::function<void()> OnHideWordCounter;
    std::function<void(bool visible, const QString &text)> OnClock;
    std::function<void(int type, bool on)> OnAutoFlag;
    // Where the main panel's container is (the completion window's choices sit above it).
    std::function<QRect()> ContainerRect;
    // The main window's tray menu, for the completion window's right button.
    std::function<void()> PopupTrayMenu;
    std::function<void()> HideSoundOnlyBanner;

private:
    TMainWindowState &FState;
    TMainWindowPorts *FPorts = nullptr;
    TLearningLoop *FLoop = nullptr;
    TExerciseControl *FControl = nullptr;
    TExerciseExtras *FExtras = nullptr;
    QList<QPointer<TQuizWindow>> FQuizWindows;
    std::unique_ptr<TScorePopup> FScore;
    std::unique_ptr<TCompletionWindow> FLearnDone;
};
