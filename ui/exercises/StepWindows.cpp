#include "ui/exercises/StepWindows.h"

#include "ui/WindowLooks.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

TStepWindowsUi::TStepWindowsUi(TMainWindowState &state, TExerciseWindowsUi &exercises, TLearningLoop &loop,
                               TExerciseControl &control, const TLoopHolds &holds, TExercisePanel &panel)
    : FState(state), FExercises(exercises), FLoop(loop), FControl(control), FHolds(holds), FPanel(panel)
{
}

TStepWindowsUi::~TStepWindowsUi() = default;

TStepWindow &TStepWindowsUi::Step()
{
    if (!FStep) {
        TStepChooserHost host{&FHolds, [this] { return FPanel.ContainerRect(); },
                              [this] { FPanel.HideSoundOnlyBanner(); }};
        FStep = std::make_unique<TStepWindow>(FState, FLoop, FControl, std::move(host));
    }
    return *FStep;
}

void TStepWindowsUi::ShowStepWindow()
{
    TStepWindow &step = Step();
    step.show();
    step.raise();
    FPanel.PlaceStepWindowAbovePanel();
}

void TStepWindowsUi::HideStepWindow()
{
    if (FStep)
        FStep->hide();
}

bool TStepWindowsUi::IsStepWindowVisible() const
{
    return FStep && FStep->isVisible();
}

bool TStepWindowsUi::IsStartPanelVisible() const
{
    return FStep && FStep->IsStartPanelVisible();
}

void TStepWindowsUi::ClickStart()
{
    Step().Chooser().Start();
}

void TStepWindowsUi::ResetStepPanelColors()
{
    if (FStep)
        FStep->ResetPanelColors();
}

void TStepWindowsUi::PlaceForTrayStart(bool startButtonShown, bool)
{
    TStepWindow &step = Step();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Only the start button shows at the corner; without it the window waits off screen.
    const QPoint corner(area.right() + 1 - step.width(), area.bottom() + 1 - step.height());
    step.move(startButtonShown ? corner : QPoint(area.right() + 10, area.bottom() + 10));
}

void TStepWindowsUi::MoveStepWindowOffScreen()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    Step().move(area.right() + 10, area.bottom() + 10);
}

QRect TStepWindowsUi::StepWindowGeometry() const
{
    return FStep ? FStep->geometry() : QRect();
}

bool TStepWindowsUi::IsHearingPanelVisible() const
{
    return FStep && FStep->PanelHear->isVisible();
}

void TStepWindowsUi::PlaceStepWindow(QPoint topLeft)
{
    Step().move(topLeft);
}

void TStepWindowsUi::StyleStepWindow(bool stayOnTop)
{
    if (!FStep)
        return;
    SetStaysOnTop(FStep.get(), stayOnTop);
    if (FStep->isVisible())
        FStep->raise();
}

void TStepWindowsUi::HoldCountDown(bool held)
{
    if (FStep)
        FStep->Chooser().HoldCountDown(held);
}

void TStepWindowsUi::ShowTrayStart()
{
    TStepWindow &step = Step();
    step.ShowStartCount(1, step.IsStartCountVisible());
    step.HideStartPanel();
}

bool TStepWindowsUi::IsCompletionVisible() const
{
    return FExercises.LearnDoneForm() && FExercises.LearnDoneForm()->isVisible();
}

void TStepWindowsUi::HideCompletion()
{
    if (IsCompletionVisible())
        FExercises.LearnDoneForm()->hide();
}

void TStepWindowsUi::SetAllLearned(bool allLearned)
{
    FExercises.LearnDone().Completion().AllLearned = allLearned;
}

void TStepWindowsUi::ShowLearnDone()
{
    TCompletionWindow &form = FExercises.LearnDone();
    if (form.isVisible())
        form.hide();
    form.ShowWindow();
}

void TStepWindowsUi::MakeCompletionNormal()
{
    SetStaysOnTop(&FExercises.LearnDone(), false);
}

void TStepWindowsUi::OfferLearnAgainOrMore()
{
    TCompletionWindow &form = FExercises.LearnDone();
    form.ShowChoice(TCompletionChoice::ReLearn);
    form.ShowChoice(TCompletionChoice::LearnMore);
}

void TStepWindowsUi::LearnAgain()
{
    FExercises.LearnDone().Completion().Choose(TCompletionChoice::ReLearn);
}
