#include "screens/panel/LearningLoop.h"

#include "base/DateHelpers.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "base/Wait.h"
#include "learning/LoopSpeed.h"
#include "screens/panel/PanelLayout.h"
#include "storage/SettingRanges.h"
#include "storage/Settings.h"

#include <exception>

using TPlayState = TMainPanel::TPlayState;

namespace {
// The hour of the daily exchange, both ends excluded.
constexpr char ExchangeFrom[] = "12:30:00";
constexpr char ExchangeTo[] = "13:30:00";
constexpr int AutoTestWaitMs = 4000;
constexpr int RepeatWaitMs = 5000;
constexpr int MenuPauseMs = 500;

QString ClickStartNotice()
{
    return QStringLiteral("Click START! để học...");
}
} // namespace

TLearningLoop::TLearningLoop(TMainWindowState &state, TMainWindowPorts &ports)
    : FState(state), FPorts(ports), FTimer(CreateTimer())
{
    FTimer->OnTimer = [this] { TimerVorlaTimer(); };
}

// --- The tick ---------------------------------------------------------------------------

void TLearningLoop::TimerVorlaTimer()
{
    if (FLoopTickCount != 0 && FLoopTickCount % 10 == 0)
        FPorts.Sound.DeletePlayedSoundFiles();
    ++FLoopTickCount;

    const QString time = TimeStr();
    if (time > QLatin1String(ExchangeFrom) && time < QLatin1String(ExchangeTo) && !FPorts.Exchange.RunDailySync()) {
        ShowLoopHeld();
        return;
    }

    if (IsHeldByGate()) {
        ShowLoopHeld();
        return;
    }

    FPorts.Panel.ShowDisplayMode(GetDisplay(), GetMode());
    if (!IsPlaying())
        return;

    if (IsReviewingStep()) {
        if (FPorts.Card.IsVisible())
            return;
        UpdatePlayIndicator();
        FPorts.Steps.EnsureCompletion();
        const bool allLearned = FState.Schedule->IsTodayAllLearned();
        FPorts.Steps.SetAllLearned(allLearned);
        if (allLearned && !GetOnlyLoved()) {
            FPorts.Steps.ShowLearnDone();
            FPorts.Steps.MakeCompletionNormal();
        } else
            PresentNextWord();
        return;
    }

    if (!IsLearningStep())
        return;
    if (!FState.Schedule->GetLearnDone()) {
        PresentNextWord();
    } else if (GetRepeat()) {
        FState.Schedule->BuildTodaySchedule(sbLearnAgain);
        ClearLearnDone();
        // Asked of the list itself: the all-remembered count also counts notices of
        // earlier rebuilds, after which "learn more" may have brought new words.
        if (FState.Schedule->IsTodayAllLearned()) {
            // Nothing of today is left to learn: the repeat cycle ends here.
            FPorts.Panel.SetStepCaption(QStringLiteral("!"));
            ClearPlay();
            FTimer->SetEnabled(false);
            UpdatePlayIndicator();
        } else {
            FPorts.Notices.ShowInfo(QStringLiteral("Lặp lại..."));
            WaitWithMessages(RepeatWaitMs);
        }
    } else {
        FPorts.Steps.ShowLearnDone();
        FPorts.Steps.OfferLearnAgainOrMore();
    }
}

bool TLearningLoop::IsHeldByGate()
{
    const TStepWindows &steps = FPorts.Steps;
    // Only the recorder and the windows tell the user why they hold the loop;
    // every other gate is a plain question, so their order decides nothing else.
    const std::function<bool()> gates[] = {
        [this] {
            if (!FPorts.Recorder.IsRecorderRunning())
                return false;
            if (!FRecorderNoticeShown) {
                FPorts.Notices.ShowWarning(QStringLiteral("Tạm ngưng để thu âm"));
                FRecorderNoticeShown = true;
            }
            return true;
        },
        [this] { return InTrayMode() && !HasUserStarted(); },
        [this] { return IsHeldByWindow(); },
        [] { return GetTesting(); },
        [&] { return steps.IsCompletionVisible(); },
        [&] { return steps.IsStepWindowVisible(); },
        [] { return GetPaused(); },
        [] { return GetIsFullInfo(); },
        [] { return GetPractising(); },
    };
    // The play indicator is refreshed before the gates; no gate changes what it
    // shows, so once per tick shows the same as once per gate.
    UpdatePlayIndicator();
    for (const auto &gate : gates)
        if (gate())
            return true;
    return false;
}

bool TLearningLoop::IsHeldByWindow()
{
    const TLoopHolds &holds = FPorts.Holds;
    if (!holds.IsHeld())
        return false;
    // The start window asks for its START click, unless the user is busy in a
    // word list or the statistics.
    if (holds.IsHeldBy(TLoopHold::StartWindow) &&
        !holds.IsHeldByAnyOf({TLoopHold::WordWall, TLoopHold::WordTable, TLoopHold::Statistics}))
        FPorts.Notices.ShowNotice(ClickStartNotice());
    return true;
}

void TLearningLoop::PresentNextWord()
{
    if (IsLearningStep()) {
        FPorts.Card.ShowNextWord();
        TLearningSession &session = FState.Session;
        if (session.WordsShownCount > 1 && session.WordsShownCount % 5 == 0 && GetRandomTest()) {
            FTimer->SetEnabled(false);
            WaitWithMessages(AutoTestWaitMs);
            if (FPorts.Exercises.StartAutoTest()) {
                // The card still up closes after the test and brings the count back to
                // the same multiple of five, so the next card tries a test again.
                FTimer->SetEnabled(false);
                --session.WordsShownCount;
                return;
            }
            FTimer->SetEnabled(true);
        }
    } else {
        try {
            if (ValidDisplay(GetDisplay()) == QLatin1String(DisplayAuto))
                FState.Schedule->ChooseReviewMode();
            FPorts.Card.ShowNextWord();
        } catch (const std::exception &e) {
            qCWarning(lcVorla) << "presenting a word failed:" << e.what();
            ShowPlainBox(QStringLiteral("Có lỗi, vui lòng khởi động lại chương trình!"));
        }
    }
    FPorts.Panel.UpdateCounters();
}

// --- Word commands ------------------------------------------------------------------------

bool TLearningLoop::BeginUserAction()
{
    if (FPorts.Exercises.IsTypingQuizVisible())
        return false;
    // The start screen asks for its START: a key does not start learning
    // behind it.
    if (FPorts.Holds.IsHeldBy(TLoopHold::StartWindow)) {
        FPorts.Notices.ShowNotice(ClickStartNotice());
        return false;
    }
    FState.Session.UserStarted = true;
    if (FPorts.Steps.IsStepWindowVisible() && FPorts.Steps.IsStartPanelVisible()) {
        StartPlaying();
        FPorts.Steps.ClickStart();
        FPorts.Notices.ShowInfo(QStringLiteral("Chúc bạn học tốt!"));
    }
    return true;
}

void TLearningLoop::PrepareWordCommand()
{
    FPorts.Sound.StopSound();
    FPorts.Card.SetDisplayTimerEnabled(false);
    FPorts.Card.FadeIn();
    SetIsFullInfo();
    FPorts.ControlBar.StopRepeatTimer();
}

void TLearningLoop::SoundAfterShowing()
{
    ShowLoopHeld();
    if (GetSoundOn())
        TogglePronunciationLoop();
    else
        FPorts.Notices.ShowNotice(QStringLiteral("Tip: Vorla sẽ lặp âm nếu bật Sound."));
}

void TLearningLoop::ShowFullWord(const TWordRecord &word)
{
    FState.Session.CurrentWord = word;
    FPorts.Card.ShowWordFull(FState.Session.CurrentWord);
}

void TLearningLoop::ShowNextWord()
{
    if (!BeginUserAction())
        return;
    PrepareWordCommand();
    const qint32 id = FState.Schedule->HistoryForward();
    TWordRecord word;
    if (id == 0)
        FState.Schedule->NextWord(word);
    else
        FState.LessonDatabase->ReadNode(id, word);
    FState.Session.CurrentWord = word;
    if (word.id == -1) {
        if (FState.Schedule->GetLearnDone())
            FState.Schedule->ShowAllRememberedBox();
        else
            FPorts.Notices.ShowWarning(
                QStringLiteral("Đây là từ cuối cùng của hôm nay. Bạn có thể gõ L để học lại"));
        return;
    }
    FPorts.Card.ShowWordFull(FState.Session.CurrentWord);
    SoundAfterShowing();
}

void TLearningLoop::ShowPreviousWord()
{
    if (!BeginUserAction())
        return;
    // At the start of the history nothing is shown: the card stays as it is and the
    // loop is not held by a full view that never comes.
    const qint32 id = FState.Schedule->HistoryBack();
    if (id == 0) {
        if (FState.Schedule->GetLearnDone())
            FState.Schedule->ShowAllRememberedBox();
        else
            FPorts.Notices.ShowWarning(QStringLiteral(
                "Không có từ đã phản xạ trước đó. Gõ Space để phản xạ tự động. Gõ -> để xem từ tiếp theo"));
        return;
    }
    PrepareWordCommand();
    TWordRecord word;
    FState.LessonDatabase->ReadNode(id, word);
    ShowFullWord(word);
    SoundAfterShowing();
}

void TLearningLoop::ReplayCurrentWord()
{
    if (!BeginUserAction())
        return;
    const bool wallOpen = FPorts.Holds.IsHeldBy(TLoopHold::WordWall);
    const bool cardVisible = FPorts.Card.IsVisible();
    if (!wallOpen && !cardVisible)
        return;
    if (GetIsFullInfo() || (wallOpen && cardVisible)) {
        ClearIsFullInfo();
        FPorts.Card.SetDisplayTimerEnabled(true);
        CloseControlBar();
        FPorts.Notices.ShowInfo(QStringLiteral("Continue"));
        UpdatePlayIndicator();
        return;
    }
    FPorts.Sound.StopSound();
    FPorts.Card.SetDisplayTimerEnabled(false);
    FPorts.Card.FadeIn();
    SetIsFullInfo();
    FPorts.ControlBar.StopRepeatTimer();
    FPorts.Card.ShowWordFull(FState.Session.CurrentWord);
    FPorts.Notices.ShowNotice(QStringLiteral("Space"));
    ShowLoopHeld();
    if (GetSoundOn())
        TogglePronunciationLoop();
    else
        FPorts.Notices.ShowNotice(QStringLiteral("Tip: Gõ Space, Vorla sẽ lặp âm nếu bật Sound."));
}

void TLearningLoop::ShowWordById(qint32 id)
{
    PrepareWordCommand();
    if (id != 0) {
        TWordRecord word;
        FState.LessonDatabase->ReadNode(id, word);
        FState.Session.CurrentWord = word;
    }
    FPorts.Card.ShowWordFull(FState.Session.CurrentWord);
    FPorts.Card.CentreOnWorkArea();
    ShowLoopHeld();

    const qint32 wordId = FState.Session.CurrentWord.id;
    TLessonStore &sounds = *FState.SoundDatabase;
    const bool hasSound = sounds.Connected() && sounds.HasSound(wordId);
    const bool soundOn = GetSoundOn();
    const bool soundSearch = GetSoundSearch();
    if ((!soundOn || !soundSearch) && !hasSound) {
        FPorts.Notices.ShowNotice(soundOn ? QStringLiteral("Tip: Vorla sẽ lặp âm nếu chọn Tự động tìm âm thanh.")
                                          : QStringLiteral("Tip: Vorla sẽ lặp âm nếu bật Sound."));
        return;
    }
    if (soundSearch && sounds.Connected() && !hasSound)
        FPorts.Sound.ForceSoundFetch();
    TogglePronunciationLoop();
}

void TLearningLoop::TogglePronunciationLoop()
{
    if (!FPorts.Card.IsVisible() && !FPorts.Holds.IsHeldByAnyOf({TLoopHold::WordEditor, TLoopHold::WordWall}))
        return;
    if (FPorts.ControlBar.IsRepeating()) {
        FPorts.ControlBar.StopRepeatTimer();
        FPorts.ControlBar.ShowStopped();
        FPorts.Sound.StopSound();
    } else {
        FPorts.ControlBar.StartRepeating();
    }
}

// --- Play and stop ------------------------------------------------------------------------

void TLearningLoop::PanelControlClick()
{
    if (IsPlaying()) {
        CloseControlBar();
        FPorts.Panel.ShowPlayState(TPlayState::Stopped);
        ClearPlay();
        FPorts.Notices.ShowError(QStringLiteral("Stop"));
        FTimer->SetEnabled(false);
    } else {
        StartPlaying();
        FPorts.Notices.ShowInfo(QStringLiteral("Play"));
    }
    UpdatePlayIndicator();
    if (FPorts.Steps.IsStepWindowVisible())
        FPorts.Steps.ResetStepPanelColors();
}

void TLearningLoop::StartPlaying()
{
    FPorts.Panel.ShowPlayState(TPlayState::Playing);
    ClearPaused();
    ClearIsFullInfo();
    SetPlay();
    if (FPorts.Steps.IsStepWindowVisible())
        FPorts.Steps.ClickStart();
    FTimer->SetEnabled(true);
}

bool TLearningLoop::InTrayMode() const
{
    return GetMinSystemTray(FState.Session.FirstRun) && FPorts.Panel.IsSystemTrayAvailable();
}

void TLearningLoop::EnsurePlaying()
{
    if (!IsPlaying())
        SetPlay();
}

void TLearningLoop::StepStart()
{
    FTimer->SetEnabled(true);
    FState.Session.UserStarted = true;
    FPorts.Steps.HideStepWindow();
    if (FState.Session.FirstRun) {
        FState.Session.FirstRun = false;
        StartLearnMode();
    }
}

void TLearningLoop::PauseForMenu()
{
    PopupMenuPaused([] {});
}

void TLearningLoop::PopupMenuPaused(const std::function<void()> &popup)
{
    if (!(IsPlaying() && FPorts.Card.IsVisible())) {
        popup();
        return;
    }
    ClearPlay();
    popup();
    WaitWithMessages(MenuPauseMs);
    SetPlay();
}

void TLearningLoop::UpdatePlayIndicator()
{
    FPorts.Panel.ShowPlayState(IsPlaying() ? TPlayState::Playing : TPlayState::Stopped);
}

void TLearningLoop::ShowLoopHeld()
{
    if (FPorts.Holds.IsHeldBy(TLoopHold::WordWall))
        FPorts.Windows.SetWordListStopHeld(true);
    else
        FPorts.Panel.ShowPlayState(TPlayState::Held);
}

void TLearningLoop::ResetWordListStopColor()
{
    if (FPorts.Holds.IsHeldBy(TLoopHold::WordWall))
        FPorts.Windows.SetWordListStopHeld(false);
}

void TLearningLoop::ArrangeMainPanel()
{
    FState.Session.ResetAllRememberedCount();
    if (FState.LessonDatabase)
        StoreTotalWords(*FState.LessonDatabase);
    FPorts.Exercises.StopClock(); // the layout hides the clock
    FPorts.Panel.ArrangeMainPanel();
}

void TLearningLoop::CloseControlBar()
{
    FPorts.Sound.StopSound();
    FPorts.ControlBar.Close();
}

// --- Steps ----------------------------------------------------------------------------------

void TLearningLoop::StartLearnMode()
{
    CloseControlBar();
    FPorts.Windows.CloseWordList();
    FPorts.Exercises.StopPractise();
    FPorts.Exercises.StopTesting();
    ApplySpeed(false);
    SetStep(QStringLiteral("1"));
    ArrangeMainPanel();
    UpdateSpeedLabels(false);
    EnsurePlaying();
    FPorts.Panel.ShowDisplayMode(GetDisplay(), GetMode());
    if (FPorts.Steps.CompletionExists()) {
        FPorts.Steps.LearnAgain();
        return;
    }
    try {
        FState.LessonDatabase->Connect();
        FState.Schedule->BuildTodaySchedule(sbLearnAgain);
        ClearLearnDone();
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "learn-again rebuild at the start of the learning step failed:" << e.what();
    }
}

void TLearningLoop::StartReviewMode()
{
    ApplySpeed(false);
    CloseControlBar();
    FPorts.Windows.CloseWordList();
    FPorts.Exercises.StopPractise();
    FPorts.Exercises.StopTesting();
    SetStep(QStringLiteral("2"));
    ArrangeMainPanel();
    UpdateSpeedLabels(false);
    FPorts.Panel.ShowDisplayMode(GetDisplay(), GetMode());
    if (!HasUserStarted()) {
        if (!InTrayMode() || GetStartAutoRunNum(FState.Session.FirstRun) != u"0")
            FPorts.Steps.ShowStepWindow();
    }
}

// --- Speeds -----------------------------------------------------------------------------------

void TLearningLoop::ApplySpeed(bool notice)
{
    const bool wall = FPorts.Holds.IsHeldBy(TLoopHold::WordWall);
    const TSpeedInput input = ReadSpeedInput(wall);
    const TSpeedTimings timings = ComputeSpeed(input);
    if (notice)
        FPorts.Notices.ShowNotice(timings.Summary);
    SetCurrentSpeedWin(timings.IntervalMs);
    if (!wall) {
        SetCurrentSpeedWord(timings.DisplayMs);
        FTimer->SetInterval(timings.IntervalMs);
    } else {
        FPorts.Windows.ShowWordWallSpeed(input, timings.Summary, timings.IntervalMs);
    }
    FPorts.Panel.ShowSpeed(input, timings.Summary);
}

void TLearningLoop::UpdateSpeedLabels(bool notice)
{
    // A fast divisor of 1 is normal speed.
    if (FPorts.Holds.IsHeldBy(TLoopHold::WordWall)) {
        if (SpeedDivisorRange.Clamp(GetSpeedFastWordListing()) == 1)
            WriteSetting(QString::fromLatin1(SettingKey::SpeedWordListing), QStringLiteral("N"));
    } else if (IsLearningStep()) {
        if (SpeedDivisorRange.Clamp(GetSpeedFastLearn()) == 1)
            WriteSetting(QString::fromLatin1(SettingKey::SpeedLearn), QStringLiteral("N"));
    } else if (SpeedDivisorRange.Clamp(GetSpeedFastReview()) == 1) {
        WriteSetting(QString::fromLatin1(SettingKey::SpeedReview), QStringLiteral("N"));
    }
    ApplySpeed(notice);
}
