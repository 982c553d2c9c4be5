#include "support/HeadlessWindows.h"

#include "base/IntegerText.h"
#include "base/Log.h"
#include "learning/WordSchedule.h"
#include "storage/Settings.h"

namespace {
constexpr int NoWordDisplayMs = 100;
constexpr int CountDownMs = 1000;
} // namespace

// --- Word card ------------------------------------------------------------------------------

TStandInWordCard::TStandInWordCard(TMainWindowState &state, TNotices &notices)
    : FState(state), FNotices(notices), FDisplayTimer(CreateTimer())
{
    FDisplayTimer->OnTimer = [this] { DisplayTimerTimer(); };
}

void TStandInWordCard::ShowNextWord()
{
    if (FVisible)
        return; // showing a card that is up does not take another word
    FVisible = true;
    TLearningSession &session = FState.Session;
    TWordRecord word;
    FState.Schedule->NextWord(word);
    session.CurrentWord = word;
    if (word.id == -1) {
        FDisplayTimer->SetInterval(NoWordDisplayMs);
        FDisplayTimer->SetEnabled(true);
        if (IsLearningStep()) {
            SetLearnDone();
        } else if (GetOnlyLoved()) {
            FNotices.ShowNotice(TextToInt(FState.Schedule->StoreLovedCount()) > 0
                                    ? QStringLiteral("Bạn đã nhớ hết từ được thích!")
                                    : QStringLiteral("Bạn chưa thích từ nào!"));
        } else {
            FNotices.ShowNotice(QStringLiteral("Bạn đã nhớ hết từ của ngày hôm nay!"));
        }
        return;
    }
    FShown.append(word.id);
    session.UserStarted = true;
    FDisplayTimer->SetInterval(GetCurrentSpeedWord());
    FDisplayTimer->SetEnabled(!GetPractising());
}

void TStandInWordCard::ShowWordFull(const TWordRecord &word)
{
    if (word.id == -1) {
        FNotices.ShowError(QStringLiteral("Không tìm được thông tin của từ!"));
        return;
    }
    FVisible = true;
}

void TStandInWordCard::DisplayTimerTimer()
{
    if (GetIsFullInfo())
        return;
    Close();
}

void TStandInWordCard::Close()
{
    FDisplayTimer->SetEnabled(false);
    if (!FVisible)
        return;
    FVisible = false;
    if (IsLearningStep()) {
        ++FState.Session.WordsShownCount;
    } else {
        ClearPaused();
        ClearIsFullInfo();
    }
}

void TStandInControlBar::Close()
{
    FRepeating = false;
    ClearPaused();
    ClearIsFullInfo();
    FCard.EndDisplayNow();
}

// --- Step windows ---------------------------------------------------------------------------

TStandInStepWindows::TStandInStepWindows(TMainWindowState &state) : FState(state), FCountDown(CreateTimer())
{
    FCountDown->SetInterval(CountDownMs);
    FCountDown->OnTimer = [this] { CountDownTimer(); };
}

void TStandInStepWindows::ShowStepWindow()
{
    if (FCountDown->Enabled())
        return;
    FCount = TryTextToInt(GetStartAutoRunNum(FState.Session.FirstRun)).value_or(0);
    FCountDown->SetEnabled(true);
}

void TStandInStepWindows::HoldCountDown(bool held)
{
    // Released, the countdown goes on only where one was counting.
    FCountDown->SetEnabled(!held && FCount > 0);
}

void TStandInStepWindows::CountDownTimer()
{
    if (GetPaused())
        return;
    if (--FCount <= 0)
        ClickStart();
}

void TStandInStepWindows::ClickStart()
{
    FCountDown->SetEnabled(false);
    FCount = 0;
    if (OnStart)
        OnStart();
}

void TStandInStepWindows::EnsureCompletion()
{
    if (FCompletionExists)
        return;
    FCompletionExists = true;
    FState.LessonDatabase->Connect();
}

void TStandInStepWindows::LearnAgain()
{
    FState.LessonDatabase->Connect();
    FState.Schedule->BuildTodaySchedule(sbLearnAgain);
    ClearLearnDone();
}

// --- Exercises ------------------------------------------------------------------------------

void TStandInExercises::StopPractise()
{
    ClearPractising();
    FState.Session.PractiseIndex = 0;
}

void TStandInExercises::StopTesting()
{
    ClearTesting();
}

