#include "ui/exercises/ExerciseWindows.h"

#include "base/DateHelpers.h"
#include "storage/Settings.h"

TExerciseWindowsUi::TExerciseWindowsUi(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop,
                                       TExerciseControl &control, TExerciseExtras &extras, TExercisePanel &panel,
                                       TExerciseIndicators &indicators)
    : FState(state), FPorts(ports), FLoop(loop), FControl(control), FExtras(extras), FPanel(panel),
      FIndicators(indicators)
{
}

TExerciseWindowsUi::~TExerciseWindowsUi()
{
    for (const QPointer<TQuizWindow> &window : std::as_const(FQuizWindows))
        delete window.data(); // not owned by a parent; deleting a null pointer does nothing
}

TPractiseQuiz *TExerciseWindowsUi::OpenQuizWindow(TQuizMode mode, qint32 total, TQuizHost &host)
{
    // Deleted by CloseQuizWindows (later) or with this object.
    auto *window = new TQuizWindow(FState, FPorts, host, mode, total);
    FQuizWindows.append(window);
    const QPointer<TQuizWindow> guard(window);
    window->Start();
    if (guard && FPorts.Steps.IsStepWindowVisible())
        FPorts.Steps.HideStepWindow();
    return guard ? &guard->Quiz() : nullptr;
}

void TExerciseWindowsUi::CloseQuizWindows()
{
    const QList<QPointer<TQuizWindow>> windows = std::exchange(FQuizWindows, {});
    for (const QPointer<TQuizWindow> &window : windows)
        if (window) {
            window->close();
            window->deleteLater(); // it may be running one of its own handlers
        }
}

TQuizWindow *TExerciseWindowsUi::QuizWindow() const
{
    for (auto it = FQuizWindows.crbegin(); it != FQuizWindows.crend(); ++it)
        if (*it)
            return it->data();
    return nullptr;
}

TPractiseQuiz *TExerciseWindowsUi::CurrentQuiz() const
{
    TQuizWindow *window = QuizWindow();
    return window ? &window->Quiz() : nullptr;
}

void TExerciseWindowsUi::CloseResultWindows()
{
    if (TQuizWindow *window = QuizWindow())
        window->CloseResultWindows();
}

void TExerciseWindowsUi::ShowScorePopup()
{
    if (!FScore)
        FScore = std::make_unique<TScorePopup>();
    const TPractiseQuiz *quiz = CurrentQuiz();
    const int mode = quiz ? quiz->Mode() : 0; // open, even when it shows nothing
    FScore->ShowScore(FState.Session.LastScore(), FPorts.Card.Geometry(), GetPractising() || GetTesting(), mode,
                      FPorts.Notices);
}

TCompletionWindow &TExerciseWindowsUi::LearnDone()
{
    if (!FLearnDone) {
        FLearnDone = std::make_unique<TCompletionWindow>(FState, FPorts, FLoop, FControl, FExtras, FPanel);
        FState.LessonDatabase->Connect(); // the reviewing step's queries rely on it
    }
    return *FLearnDone;
}

void TExerciseWindowsUi::OfferCompletion(TCompletionChoice choice)
{
    TCompletionWindow &form = LearnDone();
    if (form.isVisible())
        form.hide();
    form.ShowWindow(); // its show step runs every time
    form.ShowChoice(choice);
}

void TExerciseWindowsUi::HideCompletion()
{
    if (FLearnDone && FLearnDone->isVisible())
        FLearnDone->hide();
}

void TExerciseWindowsUi::ShowWordCounter(int number, int total, int type)
{
    FIndicators.ShowWordCounter(number, total, type);
}

void TExerciseWindowsUi::HideWordCounter()
{
    FIndicators.HideWordCounter();
}

void TExerciseWindowsUi::ShowClock(bool visible, qint32 seconds)
{
    FIndicators.ShowClock(visible, SecondsToHMS(seconds));
}

void TExerciseWindowsUi::ShowAutoFlag(int type, bool on)
{
    FIndicators.ShowAutoFlag(type, on);
}
