#include "screens/card/WordCard.h"

#include "base/IntegerText.h"
#include "base/Log.h"
#include "base/ProcessExit.h"
#include "base/TextHelpers.h"
#include "base/Wait.h"
#include "learning/SaveFailureNotice.h"
#include "screens/panel/LearningLoop.h"
#include "screens/panel/MainWindowLife.h"
#include "storage/Settings.h"
#include "storage/WordDetails.h"

#include <algorithm>
#include <limits>

namespace {
constexpr int NoWordDisplayMs = 100;
constexpr int ControlBarHideMs = 1000;
constexpr int NoteFontSize = 12;
// After the second part the card waits the display time and the sound's length
// and this much more.
constexpr qint64 SecondPartExtraMs = 1000;
} // namespace

TWordCardLogic::TWordCardLogic(TMainWindowState &state, TMainWindowPorts &ports, TWordCardView &view,
                               TLearningLoop *loop)
    : FState(state), FPorts(ports), FView(view), FLoop(loop), FTimerDisplay(CreateTimer()), FTimerShowWord(CreateTimer()),
      FTimerControl(CreateTimer())
{
    FTimerDisplay->OnTimer = [this] { TimerDisplayTimer(); };
    FTimerShowWord->OnTimer = [this] { TimerShowWordTimer(); };
    FTimerControl->SetInterval(ControlBarHideMs);
    FTimerControl->OnTimer = [this] { TimerControlTimer(); };
    FView.SetLabelText(TCardLabel::Yeah, QStringLiteral("Yeah!"));
    FView.SetLabelFont(TCardLabel::Note, NoteFontSize);
    HideYeah();
    FView.SetLabelVisible(TCardLabel::Note, false);
}

TWordCardLogic::~TWordCardLogic() = default;

int TWordCardLogic::WorkAreaRight() const
{
    const QRect work = FView.WorkArea();
    return work.x() + work.width();
}

// --- Showing a word -----------------------------------------------------------------------

void TWordCardLogic::ShowNextWord()
{
    if (FUp) {
        // Showing a card that is up shows no other word.
        FView.RaiseWithoutFocus();
        return;
    }
    try {
        FormShow();
    } catch (...) {
        // A card that could not be shown is not up: the loop must not wait for it.
        FUp = false;
        FTimerShowWord->SetEnabled(false);
        FTimerDisplay->SetEnabled(false);
        throw;
    }
}

void TWordCardLogic::FormShow()
{
    HideYeah();
    FTimerShowWord->SetEnabled(false);
    SetShown(TCardLabel::Phonetic, false);
    ++FShowCount;
    FUp = true;
    FEnterPending = false;

    TLearningSession &session = FState.Session;
    const bool wallOpen = FPorts.Holds.IsHeldBy(TLoopHold::WordWall);
    if (!wallOpen) {
        TWordRecord next;
        FState.Schedule->NextWord(next);
        session.CurrentWord = next;
    }
    FWord = session.CurrentWord;
    FView.SetWordHint(FormatNodeDetails(FWord));
    if (FWord.id == -1) {
        EndOfList();
        return;
    }

    FSettings = ReadCardSettings(WorkAreaRight());
    int reviewMeaningWidth = -1;
    if (!FSettings.LearningStep) {
        // The meaning measured in the big line's font of this step.
        FView.SetLabelFont(TCardLabel::Word, FSettings.FontSize);
        reviewMeaningWidth = FView.MeasureText(TCardLabel::Word, FWord.meaning).width();
    }
    FPlan = PlanCard(FWord, FSettings, reviewMeaningWidth);
    if (FPlan.ModeBecomesE)
        FState.Schedule->SetDisplayMode(QStringLiteral("E"));
    session.UserStarted = true;
    const int displayMs = FSettings.DisplayMs;

    if (!FPlan.HasSecondPart()) {
        const qint64 length = FPlan.SoundNow ? FPorts.Sound.PlayWordSound(FWord.id, GetAccent()) : 0;
        FTimerDisplay->SetInterval(DisplayInterval(FPlan, displayMs, length));
    }
    FTimerDisplay->SetEnabled(!GetPractising());

    SetShown(TCardLabel::Word, FPlan.WordShown);
    SetShown(TCardLabel::Meaning, false);
    if (FPlan.HasSecondPart()) {
        FTimerShowWord->SetInterval(FPlan.SecondPartDelayMs);
        FTimerShowWord->SetEnabled(true);
        FTimerDisplay->SetInterval(DisplayInterval(FPlan, displayMs, 0));
    } else {
        SetShown(TCardLabel::Meaning, FPlan.SmallAtOnce);
        SetShown(TCardLabel::Phonetic, FPlan.PhoneticAtOnce());
    }

    SetCaption(TCardLabel::Word, FPlan.BigText + u' ');
    SetCaption(TCardLabel::Meaning, FPlan.SmallText);
    SetCaption(TCardLabel::Phonetic, FPlan.Phonetic);
    SetFonts();
    ArrangeCard(FPlan.BigText, FPlan.SmallText, false, FPlan.Phonetic);

    if (wallOpen) {
        const QRect work = FView.WorkArea();
        const QSize card = FView.CardGeometry().size();
        FView.MoveCard(QPoint((WorkAreaRight() - card.width()) / 2,
                              (work.y() + work.height() - card.height()) / 2));
    } else {
        FView.PlaceCard();
    }
    FView.BlendIn();
    FView.RaiseWithoutFocus();
    FLastCursorPos = FView.CursorPos();
}

void TWordCardLogic::EndOfList()
{
    FTimerDisplay->SetInterval(NoWordDisplayMs);
    FTimerDisplay->SetEnabled(true);
    if (IsLearningStep()) {
        SetLearnDone();
    } else if (GetOnlyLoved()) {
        FPorts.Notices.ShowNotice(TryTextToInt(FState.Schedule->StoreLovedCount()).value_or(0) > 0
                                      ? QStringLiteral("Bạn đã nhớ hết từ được thích!")
                                      : QStringLiteral("Bạn chưa thích từ nào!"));
    } else {
        FPorts.Notices.ShowNotice(QStringLiteral("Bạn đã nhớ hết từ của ngày hôm nay!"));
    }
    FView.MoveOffLeft();
}

void TWordCardLogic::ShowWordFull(const TWordRecord &word)
{
    HideYeah();
    FTimerShowWord->SetEnabled(false);
    FView.SetCardHint(FormatNodeDetails(word));
    if (word.id == -1) {
        FPorts.Notices.ShowError(QStringLiteral("Không tìm được thông tin của từ!"));
        return;
    }
    ++FShowCount; // a second part still waiting belongs to the card before
    FWord = word;
    FSettings = ReadCardSettings(WorkAreaRight());
    // The display mode stays the one of the last card shown; fonts and places are this word's.
    const TCardPlan fonts = PlanCard(FWord, FSettings, -1);
    FPlan.WordFontSize = fonts.WordFontSize;
    FPlan.MeaningFontSize = fonts.MeaningFontSize;
    FPlan.Margin = fonts.Margin;
    FPlan.WordTop = 8;
    FPlan.WordPos = QPoint(8 - FPlan.Margin / 2, 8 - FPlan.Margin);
    FPlan.Phonetic = fonts.Phonetic;

    SetShown(TCardLabel::Word, true);
    SetShown(TCardLabel::Meaning, true);
    SetShown(TCardLabel::Phonetic, true);
    const QString meaning = u' ' + RemoveBeTag(FWord.meaning);
    SetCaption(TCardLabel::Word, FWord.title);
    SetCaption(TCardLabel::Meaning, meaning);
    SetCaption(TCardLabel::Phonetic, FPlan.Phonetic);
    SetFonts();
    ArrangeCard(FWord.title, meaning, true, FPlan.Phonetic);
    FView.KeepInWorkArea();
    FLastCursorPos = FView.CursorPos();
}

void TWordCardLogic::SetFonts()
{
    FView.SetLabelFont(TCardLabel::Word, FPlan.WordFontSize);
    FView.SetLabelFont(TCardLabel::Meaning, FPlan.MeaningFontSize);
    FView.SetLabelFont(TCardLabel::Phonetic, FPlan.MeaningFontSize);
}

void TWordCardLogic::SetCaption(TCardLabel label, const QString &caption)
{
    if (label == TCardLabel::Word)
        FWordCaption = caption;
    else if (label == TCardLabel::Meaning)
        FMeaningCaption = caption;
    FView.SetLabelText(label, caption);
}

void TWordCardLogic::SetShown(TCardLabel label, bool shown)
{
    if (label == TCardLabel::Phonetic)
        FPhoneticVisible = shown;
    else if (label == TCardLabel::Meaning)
        FMeaningVisible = shown;
    FView.SetLabelVisible(label, shown);
}

void TWordCardLogic::HideYeah()
{
    FView.SetLabelVisible(TCardLabel::Yeah, false);
    FView.SetLabelGeometry(TCardLabel::Yeah, QRect(0, 0, 1, 1));
}

QString TWordCardLogic::Wrapped(TCardLabel label, const QString &caption, int left) const
{
    return WrapText(caption, left, WorkAreaRight(),
                    [&](const QString &line) { return FView.MeasureText(label, line).width(); });
}

void TWordCardLogic::ArrangeCard(const QString &wordText, const QString &meaningText, bool full,
                                 const QString &phonetic)
{
    const TLearningSession &session = FState.Session;
    FPorts.Panel.ShowWordArrows(session.LearnHistory.size() > 1 || session.ReviewHistory.size() > 1);

    const TCardColors colors = CardColors(ReadThemeColors(), WordStateOf(FWord));
    FColor = colors.Card;
    FView.SetCardColor(colors.Card);
    FView.SetLabelColor(TCardLabel::Word, colors.Word);
    FView.SetLabelColor(TCardLabel::Phonetic, colors.Phonetic);
    FView.SetLabelColor(TCardLabel::Meaning, colors.Meaning);
    FView.SetLabelColor(TCardLabel::Note, colors.Meaning);
    FView.SetLabelColor(TCardLabel::Yeah, colors.Word);

    const int right = WorkAreaRight();
    const int left = FPlan.WordPos.x();
    if (NeedsWrap(FView.MeasureText(TCardLabel::Word, FWordCaption).width(), right))
        SetCaption(TCardLabel::Word, Wrapped(TCardLabel::Word, FWordCaption, left));
    if (NeedsWrap(FView.MeasureText(TCardLabel::Meaning, FMeaningCaption).width(), right))
        SetCaption(TCardLabel::Meaning, Wrapped(TCardLabel::Meaning, FMeaningCaption, left));
    SetCaption(TCardLabel::Meaning, FMeaningCaption + u' ');

    const QString note = GetIsFullInfo() ? NoteText(FWord) : QString();
    if (!note.isEmpty()) {
        FView.SetLabelText(TCardLabel::Note, note);
        FView.SetLabelFont(TCardLabel::Note, NoteFontSize);
    }

    TCardLayoutInput in;
    in.WordPos = FPlan.WordPos;
    in.Word = FView.MeasureText(TCardLabel::Word, FWordCaption);
    in.Phonetic = FView.MeasureText(TCardLabel::Phonetic, phonetic);
    in.Meaning = FView.MeasureText(TCardLabel::Meaning, FMeaningCaption);
    in.WordFontSize = FPlan.WordFontSize;
    in.Full = full;
    in.ShowPhonetic = GetShowPhonetic();
    in.PhoneticEmpty = phonetic.isEmpty();
    in.PhoneticVisible = FPhoneticVisible;
    in.FullInfo = GetIsFullInfo();
    in.NoteShown = !note.isEmpty();
    if (in.NoteShown)
        in.Note = FView.MeasureText(TCardLabel::Note, note);
    in.Mode = FPlan.Mode;
    in.TextsEmpty = wordText.isEmpty() && meaningText.isEmpty();
    const TCardLayout layout = ArrangeCardGeometry(in);

    FView.SetLabelGeometry(TCardLabel::Word, layout.Word);
    FView.SetLabelGeometry(TCardLabel::Phonetic, layout.Phonetic);
    FView.SetLabelGeometry(TCardLabel::Meaning, layout.Meaning);
    SetShown(TCardLabel::Phonetic, layout.PhoneticVisible);
    if (layout.MeaningHidden)
        SetShown(TCardLabel::Meaning, false);
    FView.SetLabelVisible(TCardLabel::Note, layout.NoteVisible);
    if (layout.NoteVisible)
        FView.SetLabelGeometry(TCardLabel::Note, layout.Note);
    FView.SetCardSize(layout.Card);
}

// --- Timers -------------------------------------------------------------------------------

void TWordCardLogic::TimerShowWordTimer()
{
    if (!FUp) {
        // The card ended before its second part: nothing to reveal, no sound.
        FTimerShowWord->SetEnabled(false);
        return;
    }
    if (GetShowPhonetic() && !FPlan.Phonetic.isEmpty())
        SetShown(TCardLabel::Phonetic, true);
    SetShown(TCardLabel::Meaning, true);
    qint64 length = 0;
    if (!FPorts.Sound.IsSoundPlaying()) {
        try {
            length = FPorts.Sound.PlayWordSound(FWord.id, GetAccent());
            if (GetSoundLoop() && GetSoundOn())
                FPorts.ControlBar.StartRepeatTimer();
        } catch (...) {
            LogCaughtException("the word's sound with the second part");
        }
    }
    FTimerShowWord->SetEnabled(false);

    const quint64 card = FShowCount;
    const qint64 wait = std::clamp<qint64>(FSettings.DisplayMs + length + SecondPartExtraMs, 0,
                                           std::numeric_limits<int>::max());
    WaitWithMessages(int(wait));
    // Meanwhile the card may have ended (and counted) or shown another word:
    // only the same card still up is kept going.
    if (!FUp || card != FShowCount)
        return;
    if (FPorts.ControlBar.IsVisible())
        FTimerDisplay->SetEnabled(false);
    else if (!GetPaused())
        FTimerDisplay->SetEnabled(true);
}

void TWordCardLogic::TimerDisplayTimer()
{
    if (!FUp) {
        // A late tick of a card already down: it ends nothing and counts nothing.
        FTimerDisplay->SetEnabled(false);
        return;
    }
    if (FPorts.Sound.IsSoundPlaying()) {
        if (!FPorts.ControlBar.IsRepeating() || GetIsFullInfo())
            return;
        FPorts.ControlBar.StopRepeatTimer();
    }
    if (GetIsFullInfo())
        return;
    FView.BlendOut();
    if (IsLearningStep()) {
        FormClose();
    } else {
        FUp = false;
        FTimerDisplay->SetEnabled(false);
    }
}

void TWordCardLogic::TimerControlTimer()
{
    if (FUp && FPorts.ControlBar.IsVisible())
        FPorts.ControlBar.Hide();
}

void TWordCardLogic::EndDisplayNow()
{
    FTimerDisplay->SetInterval(1);
    FTimerDisplay->SetEnabled(true);
}

// --- Closing --------------------------------------------------------------------------------

void TWordCardLogic::FormClose()
{
    const bool wasUp = FUp;
    FUp = false;
    FEnterPending = false;
    if (IsLearningStep()) {
        if (wasUp)
            ++FState.Session.WordsShownCount;
    } else {
        ClearPaused();
        ClearIsFullInfo();
    }
    FPorts.ControlBar.StopRepeatTimer();
    if (FPorts.ControlBar.IsVisible())
        FPorts.ControlBar.Hide();
    FTimerShowWord->SetEnabled(false);
    FTimerDisplay->SetEnabled(false);
}

void TWordCardLogic::FadeIn()
{
    FUp = true;
    FView.BlendIn();
    FView.RaiseWithoutFocus();
}

void TWordCardLogic::CentreOnWorkArea()
{
    const QRect work = FView.WorkArea();
    const QSize card = FView.CardGeometry().size();
    int left = (WorkAreaRight() - card.width()) / 2;
    if (left < 0)
        left = 5;
    FView.MoveCard(QPoint(left, (work.y() + work.height() - card.height()) / 2));
    FView.RaiseWithoutFocus();
}

// --- Mouse ----------------------------------------------------------------------------------

void TWordCardLogic::MouseEnter()
{
    if (FView.CursorPos() == FLastCursorPos) {
        // The card came up under the resting mouse: the loop goes on until it moves.
        FEnterPending = true;
        return;
    }
    FEnterPending = false;
    Pause();
}

void TWordCardLogic::MouseMove()
{
    if (!FEnterPending || FView.CursorPos() == FLastCursorPos)
        return;
    FEnterPending = false;
    Pause();
}

void TWordCardLogic::Pause()
{
    SetPaused();
    if (FLoop)
        FLoop->ShowLoopHeld();
    FTimerDisplay->SetEnabled(false);
    if (FPorts.Holds.IsHeldBy(TLoopHold::WordWall))
        return;
    FTimerControl->SetEnabled(false);
    const QRect card = FView.CardGeometry();
    const int barWidth = FPorts.ControlBar.ShowOver(card, FColor, !FWord.loved_on.isEmpty());
    if (card.width() < barWidth)
        FView.SetCardSize(QSize(barWidth, card.height()));
}

void TWordCardLogic::MouseLeave()
{
    FEnterPending = false;
    FTimerControl->SetEnabled(true);
    if (FPorts.Recorder.IsRecorderRunning())
        return;
    ClearPaused();
    if (FLoop)
        FLoop->UpdatePlayIndicator();
    FTimerDisplay->SetEnabled(true);
}

void TWordCardLogic::RightClick()
{
    if (!FPorts.ControlBar.IsVisible())
        return;
    try {
        FPorts.ControlBar.PlayCurrentWord();
    } catch (...) {
        LogCaughtException("playing the word again");
    }
}

void TWordCardLogic::LabelMeaningDblClick()
{
    if (GetPractising() || GetTesting())
        return;
    if (FWord.id == -1)
        return; // no word on the card: nothing to remember

    const QRect card = FView.CardGeometry();
    FView.SetLabelGeometry(TCardLabel::Yeah, QRect(QPoint(0, 0), card.size()));
    FView.SetLabelFont(TCardLabel::Yeah, std::max(FPlan.WordFontSize, 1));
    FView.SetLabelVisible(TCardLabel::Yeah, true);

    FState.Session.SetLastScore(3);
    FPorts.Exercises.ShowScore();
    if (FLoop && FLoop->Timer().Enabled()) {
        // The loop's period starts again; a loop that was held off stays off.
        FLoop->Timer().SetEnabled(false);
        FLoop->Timer().SetEnabled(true);
    }
    const TMarkSaveWatch save(FState.Session);
    if (FState.Schedule->SetLearned(FWord.id)) {
        FPorts.Windows.UpdateLessonProgress();
        FPorts.Notices.ShowInfo(QStringLiteral("Nhớ: ") + FWord.title);
    } else {
        save.TellNotSaved(FPorts.Notices, FWord.title);
    }
    FPorts.Panel.UpdateCounters();

    ClearPaused();
    ClearIsFullInfo();
    FPorts.ControlBar.FadeOutAndClose();
    FView.BlendOut();
    FormClose();
}

// --- Exception hook -------------------------------------------------------------------------

bool WordCardExceptionHook(const std::exception &error)
{
    qCCritical(lcVorla) << "unhandled error:" << error.what();
    TMainWindowLife::RecoverSettingsAfterError(error);
    Halt(1);
}
