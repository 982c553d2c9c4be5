#include "screens/wordwall/WordWall.h"

#include "base/Log.h"
#include "base/TextHelpers.h"
#include "learning/SaveFailureNotice.h"
#include "learning/WordSchedule.h"
#include "screens/panel/LearningLoop.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "storage/WordDetails.h"

#include <QFileInfo>

using namespace WordWallMetrics;

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// The id a list entry names; 0 for an entry that is not a whole number.
qint64 IdOf(const QString &entry)
{
    return IsIntegerText(entry) ? entry.trimmed().toLongLong() : 0;
}

} // namespace

TWordWall::TWordWall(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop, TLoopHolds &holds,
                     TWordWallView &view, TWallControlBar &bar, TWordWallLinks links)
    : FState(state), FPorts(ports), FLoop(loop), FHolds(holds), FView(view), FBar(bar), FLinks(std::move(links)),
      FTimerWord(CreateTimer()), FTimerControl(CreateTimer()), FPageHold(CreateTimer()), FRepeatWait(CreateTimer()),
      FCloseLater(CreateTimer())
{
    FTimerWord->OnTimer = [this] { TimerWordTimer(); };
    FTimerControl->SetInterval(ControlTimerMs);
    FTimerControl->OnTimer = [this] { TimerControlTimer(); };
    FPageHold->SetInterval(PageHoldMs);
    FPageHold->OnTimer = [this] { PageHoldEnded(); };
    FRepeatWait->SetInterval(RepeatWaitMs);
    FRepeatWait->OnTimer = [this] { RepeatWaitEnded(); };
    // "No words" closes the wall from a step of its own: the close comes right after.
    FCloseLater->SetInterval(1);
    FCloseLater->OnTimer = [this] {
        FCloseLater->SetEnabled(false);
        Close();
    };
    try {
        FTimerWord->SetInterval(ReadInterval());
    } catch (...) {
        LogCaughtException("the word wall's interval");
    }
    FView.ApplyLooks(WallFixedLooks());
    UpdateControlHints();
}

TWordWall::~TWordWall() = default;

// --- Opening and closing ----------------------------------------------------------------------

void TWordWall::Open(int kind)
{
    FListKind = kind;
    FCloseLater->SetEnabled(false);
    if (IsOpen()) {
        FView.ShowWall();
        return;
    }
    // The wall is up (and holds the loop) before its show step lays the panel out.
    FHold = FHolds.Take(TLoopHold::WordWall);
    FView.ShowWall();
    FormShow();
}

void TWordWall::FormShow()
{
    if (TLessonStore *sounds = FState.SoundDatabase.get()) {
        const QString path = GetCurrentSoundDbPath();
        sounds->Disconnect();
        sounds->SetDatabaseName(path);
        if (QFileInfo::exists(path))
            sounds->Connect();
    }
    if (GetPractising()) {
        FPorts.Exercises.StopPractise();
        FLoop.ArrangeMainPanel();
    }
    FView.ApplyLooks(WallOptionLooks(GetWordListShowMeaning(), GetWordListHideLearned(), CanHideLearned(FListKind)));
    ResumeWordTimer();
    UpdateRandomIcon();
    UpdateRepeatIcon();
    FLoop.ArrangeMainPanel();
    FLoop.UpdateSpeedLabels(false); // the wall's speeds into CurrentSpeedWin
    FTimerWord->SetInterval(ReadInterval());
    Restart();
    try {
        PlaceNextWord();
    } catch (...) {
        LogCaughtException("the word wall's first word");
    }
    ShowCounters();
    FMatchPercentText = FMatchPercent > 0 ? QString::number(FMatchPercent) : QString();
    FView.ApplyLooks(WallMatchLooks(FMatchPercent));
    FMatchPercent = 0;
    FLoop.UpdateSpeedLabels(false);
    if (FPorts.Steps.IsStepWindowVisible())
        FPorts.Steps.HideStepWindow();
    FView.SetHintPause(HintPauseMs);
}

void TWordWall::Close()
{
    if (!IsOpen())
        return;
    FTimerWord->SetEnabled(false);
    FormClose();
}

void TWordWall::FormClose()
{
    TPanelLooks strip;
    strip.Show(S(WallControlStrip));
    FView.ApplyLooks(strip);
    FPorts.Panel.ShowDisplayMode(GetDisplay(), GetMode());
    // A new pass: holds of this one do nothing when they fire.
    ++FPass;
    StopHolds();
    FTimerControl->SetEnabled(false);
    FCloseLater->SetEnabled(false);
    FHold.Release();
    FView.HideWall();
    FView.HideMatchView();
    FView.FreeWords();
    FPage.clear();
    ForgetHoveredWord();
    if (FBar.IsBarVisible())
        FBar.HideBar();
    if (FLinks.HideHelp)
        FLinks.HideHelp();
    FLoop.ArrangeMainPanel();
    FLoop.UpdateSpeedLabels(false);
    ClearPaused();
    ClearIsFullInfo();
    FMatchHtml.clear();
    FMatchPercent = 0;
    FTimerWord->SetEnabled(false);
    FBar.StopRepeatTimer();
}

void TWordWall::SetMatch(int percent, const QString &html)
{
    FMatchPercent = percent;
    FMatchHtml = html;
}

// --- The steps ------------------------------------------------------------------------------

void TWordWall::PlaceNextWord()
{
    if (!FPlaying || !IsOpen() || HoldPending())
        return;
    if (FPageClearDue)
        ClearPage();
    QStringList &ids = FState.Session.CurrentListIds;
    if (ids.isEmpty()) {
        FPorts.Notices.ShowError(S("Không có từ nào"));
        FTimerWord->SetEnabled(false);
        FCloseLater->SetEnabled(true);
        return;
    }
    if (ids.size() < FNextIndex) {
        --FNextIndex; // the list shrank under the pass
        return;
    }
    if (ids.size() == FNextIndex) {
        EndOfPass();
        return;
    }

    const qint64 id = IdOf(ids.at(FNextIndex));
    if (id == 0) {
        ++FNextIndex;
        return;
    }
    FPorts.Sound.DeletePlayedSoundFiles();
    TLessonStore &db = *FState.LessonDatabase;
    db.Connect();
    TWordRecord word;
    db.ReadNode(id, word);
    if (word.id == -1) {
        // A word that is not in the lesson is passed over like an id that is no number.
        ++FNextIndex;
        return;
    }
    FState.Session.CurrentWord = word;
    const bool learned = !word.learned_on.isEmpty();
    if (!learned && FState.Schedule)
        FState.Schedule->AddWordToToday(word.id);

    if (CanHideLearned(FListKind) && learned && GetWordListHideLearned()) {
        FPorts.Notices.ShowWarning(S("Từ ") + word.title + S(" sẽ ẩn vì đã nhớ!"));
        ++FNextIndex;
        ++FHiddenCount;
        ShowCounters();
        FView.ApplyLooks(WallHideCaptionLooks(HidingCaption(FHiddenCount)));
        return;
    }

    const int base = FQuickRelayout ? QuickRelayoutMs : GetCurrentSpeedWin();
    qint64 soundMs = 0;
    if (base > SilentIntervalMs)
        soundMs = FPorts.Sound.PlayWordSound(word.id, GetAccent());

    TPageWord page;
    TWallWord &label = page.Word;
    label.Serial = FNextSerial++;
    label.Id = word.id;
    label.Text = WallLabelText(word.title, word.meaning, GetWordListShowMeaning());
    label.Colors = WallWordColors(ReadThemeColors(), learned, !word.loved_on.isEmpty());
    label.FontSize = ReadFontSize(GetFontSize());
    label.Hint = FormatNodeDetails(word);
    page.Learned = learned;

    const QRect work = FView.WorkArea();
    const QSize size = FView.MeasureWord(label.Text, label.FontSize, MaxWallLabelWidth(work.width()));
    const TWallPlacement placement = PlaceWallLabel(FCursor, size, work.size());
    FCursor = placement.Next;
    label.Place = QRect(work.topLeft() + placement.TopLeft, size);
    FView.PlaceWord(label);
    FPage.append(page);

    if (placement.PageFull) {
        // The full page stays 5 s; the word timer waits for it.
        FTimerWord->SetEnabled(false);
        FPageHoldPass = FPass;
        FPageHold->SetEnabled(true);
    }

    ++FNextIndex;
    FHoverId = label.Id;
    FHoverText = label.Text;
    FHoverSerial = label.Serial;
    ShowCounters();

    qint64 interval = std::max<qint64>(base, soundMs);
    if (interval < MinIntervalMs) {
        if (!FIntervalFloorLogged)
            qCWarning(lcVorla) << "the word wall's interval" << interval << "ms is raised to" << MinIntervalMs << "ms";
        FIntervalFloorLogged = true;
        interval = MinIntervalMs;
    }
    FTimerWord->SetInterval(int(std::min<qint64>(interval, std::numeric_limits<int>::max())));
    FLastCursorPos = FView.CursorPos();
}

void TWordWall::EndOfPass()
{
    FQuickRelayout = false;
    if (FHiddenCount == 0) {
        FView.ApplyLooks(WallHideCaptionLooks(EndOfPassHideCaption(0)));
    } else {
        ShowCounters();
        FView.ApplyLooks(WallHideCaptionLooks(EndOfPassHideCaption(FHiddenCount)));
        FHiddenCount = 0;
    }
    FTimerWord->SetEnabled(false);
    if (!GetWordlistRepeat()) {
        FPlaying = false;
        FView.ApplyLooks(WallPlayLooks(false));
        FListShownToEnd = true;
        FPorts.Notices.ShowNotice(S("Đã hiển thị hết. F5 để phản xạ lại."));
        FView.ApplyLooks(WallShownToEndHintLooks());
        return;
    }
    FPorts.Notices.ShowNotice(S("Vorla sẽ phản xạ lại sau 10 giây..."));
    FRepeatWaitPass = FPass;
    FRepeatWait->SetEnabled(true);
}

void TWordWall::PageHoldEnded()
{
    FPageHold->SetEnabled(false);
    if (!IsOpen() || FPageHoldPass != FPass)
        return;
    FPageClearDue = true;
    if (!FPlaying)
        return; // the page clears when play goes on
    ClearPage();
    ResumeWordTimer();
}

void TWordWall::RepeatWaitEnded()
{
    FRepeatWait->SetEnabled(false);
    if (!IsOpen() || FRepeatWaitPass != FPass)
        return;
    if (!FPlaying) {
        FRestartDue = true; // paused meanwhile: play starts the pass again
        return;
    }
    Restart();
    try {
        PlaceNextWord();
    } catch (...) {
        LogCaughtException("the word wall's first word of a repeated pass");
    }
}

void TWordWall::ClearPage()
{
    FPageClearDue = false;
    if (FNextIndex < FState.Session.CurrentListIds.size())
        FPorts.Notices.ShowNotice(S("Next..."));
    FView.FreeWords();
    FPage.clear();
    ForgetHoveredWord();
    FCursor = {};
}

void TWordWall::Restart()
{
    FNextIndex = 0;
    FHiddenCount = 0;
    FCursor = {};
    ++FPass;
    StopHolds();
    FPageClearDue = false;
    FRestartDue = false;
    FView.FreeWords();
    FPage.clear();
    ForgetHoveredWord();
    FListShownToEnd = false;
    FView.ApplyLooks(WallCounterLooks({S("0"), QString::number(FState.Session.CurrentListIds.size())}));
    FPlaying = true;
    UpdateControlHints();
    FView.ApplyLooks(WallPlayLooks(true));
    ResumeWordTimer();
    if (GetRandomWordList() && !FQuickRelayout)
        ShuffleStrings(FState.Session.CurrentListIds);
}

void TWordWall::TimerWordTimer()
{
    FLoop.ResetWordListStopColor();
    if (FPorts.Sound.IsSoundPlaying())
        return;
    const auto held = [this](bool condition) {
        if (condition)
            FLoop.ShowLoopHeld();
        return condition;
    };
    if (held(FPorts.Card.IsVisible()))
        return;
    FLoop.ResetWordListStopColor();
    if (held(GetPaused()))
        return;
    FLoop.ResetWordListStopColor();
    if (held(FPorts.Recorder.IsRecorderRunning()))
        return;
    FLoop.ResetWordListStopColor();
    if (held(FPorts.Holds.IsHeldBy(TLoopHold::WordEditor)))
        return;
    try {
        PlaceNextWord();
    } catch (...) {
        LogCaughtException("a step of the word wall");
    }
}

void TWordWall::TimerControlTimer()
{
    // One hiding per leave: a bar the card shows later stays.
    FTimerControl->SetEnabled(false);
    if (IsOpen() && FBar.IsBarVisible())
        FBar.HideBar();
}

void TWordWall::ResumeWordTimer()
{
    if (IsOpen() && FPlaying && !HoldPending() && !FCloseLater->Enabled())
        FTimerWord->SetEnabled(true);
}

void TWordWall::StopHolds()
{
    FPageHold->SetEnabled(false);
    FRepeatWait->SetEnabled(false);
}

bool TWordWall::HoldPending() const
{
    return FPageHold->Enabled() || FRepeatWait->Enabled();
}

int TWordWall::ReadInterval()
{
    return std::max(GetCurrentSpeedWin(), MinIntervalMs);
}

// --- Keys -----------------------------------------------------------------------------------

void TWordWall::PressF5()
{
    if (IsOpen())
        Restart();
}

void TWordWall::PressEsc()
{
    Close();
}

void TWordWall::ToggleHoveredLearned()
{
    // Only a word still shown: its label gone (hidden, a page cleared), N has no word.
    const TPageWord *page = FindWord(FHoverSerial);
    if (!IsOpen() || FHoverId <= 0 || !page || page->Hidden || page->Word.Id != FHoverId)
        return;
    ToggleLearned(FHoverId, FHoverText, FHoverSerial);
}

void TWordWall::ForgetHoveredWord()
{
    FHoverId = -1;
    FHoverText.clear();
    FHoverSerial = -1;
}

// --- Controls -------------------------------------------------------------------------------

void TWordWall::PlayClick()
{
    if (FListShownToEnd || FRestartDue)
        Restart();
    FPlaying = true;
    UpdateControlHints();
    FPorts.Notices.ShowInfo(S("Play"));
    FView.ApplyLooks(WallPlayLooks(true));
    ResumeWordTimer();
}

void TWordWall::StopClick()
{
    FPlaying = false;
    UpdateControlHints();
    FPorts.Notices.ShowWarning(S("Tạm dừng"));
    FView.ApplyLooks(WallPlayLooks(false));
    FTimerWord->SetEnabled(false);
}

void TWordWall::RandomClick()
{
    if (GetRandomWordList()) {
        ClearRandomWordList();
    } else {
        SetRandomWordList();
        ShuffleStrings(FState.Session.CurrentListIds);
    }
    UpdateRandomIcon();
}

void TWordWall::RepeatClick()
{
    if (GetWordlistRepeat())
        ClearWordlistRepeat();
    else
        SetWordlistRepeat();
    UpdateRepeatIcon();
}

void TWordWall::ShowMeaningToggled(bool checked)
{
    WriteBoolSetting(QString::fromLatin1(SettingKey::WordListShowMeaning), checked);
    if (!FPlaying) {
        FQuickRelayout = true;
        Restart();
    }
}

void TWordWall::HideLearnedToggled(bool checked)
{
    WriteBoolSetting(QString::fromLatin1(SettingKey::WordListHideLearned), checked);
}

void TWordWall::RecordClick()
{
    if (FLinks.StartRecorder)
        FLinks.StartRecorder();
}

void TWordWall::CloseClick()
{
    if (FLinks.MainClose)
        FLinks.MainClose();
    else
        Close();
}

void TWordWall::UpdateRandomIcon()
{
    FView.ApplyLooks(WallRandomLooks(GetRandomWordList()));
}

void TWordWall::UpdateRepeatIcon()
{
    FView.ApplyLooks(WallRepeatLooks(GetWordlistRepeat()));
}

void TWordWall::UpdateControlHints()
{
    FView.ApplyLooks(WallControlHintLooks(FPlaying, FListShownToEnd));
}

void TWordWall::ShowCounters()
{
    FView.ApplyLooks(WallCounterLooks(WallCounters(FNextIndex, FState.Session.CurrentListIds.size(), FHiddenCount)));
}

// --- Words ----------------------------------------------------------------------------------

TWordWall::TPageWord *TWordWall::FindWord(int serial)
{
    for (TPageWord &word : FPage)
        if (word.Word.Serial == serial)
            return &word;
    return nullptr;
}

QList<TWallWord> TWordWall::PageWords() const
{
    QList<TWallWord> words;
    for (const TPageWord &word : FPage)
        if (!word.Hidden)
            words.append(word.Word);
    return words;
}

void TWordWall::WordClick(int serial)
{
    const TPageWord *word = FindWord(serial);
    if (!word)
        return;
    try {
        const TForcedSound forced;
        FPorts.Sound.PlayWordSound(word->Word.Id, GetAccent());
    } catch (...) {
        LogCaughtException("playing a word of the word wall");
    }
}

void TWordWall::WordRightPress()
{
    const qint32 id = FState.Session.CurrentWord.id;
    if (id <= 0)
        return;
    try {
        const TForcedSound forced;
        FPorts.Sound.PlayWordSound(id, GetAccent());
    } catch (...) {
        LogCaughtException("playing the current word on the word wall");
    }
}

void TWordWall::WordDblClick(int serial)
{
    const TPageWord *word = FindWord(serial);
    if (!word || word->Hidden)
        return;
    ToggleLearned(word->Word.Id, word->Word.Text, serial);
}

void TWordWall::ToggleLearned(qint32 id, const QString &labelText, int serial)
{
    try {
        if (!FState.Schedule || !FState.LessonDatabase)
            return;
        TLessonStore &db = *FState.LessonDatabase;
        db.Connect();
        TWordRecord word;
        db.ReadNode(id, word);
        if (word.id == -1)
            return;
        // The word's own learned stamp tells, not the label's colours (a loved
        // word wears the loved colours whether learned or not).
        const QString text = labelText.trimmed();
        const TMarkSaveWatch save(FState.Session);
        if (!word.learned_on.isEmpty()) {
            FState.Session.SetLastScore(-3);
            if (!FState.Schedule->ClearLearned(id)) {
                save.TellNotSaved(FPorts.Notices, text); // the word stays on the wall
                return;
            }
            FPorts.Windows.UpdateLessonProgress();
            FPorts.Notices.ShowWarning(S("Chưa nhớ: ") + text + S(" - Bạn sẽ học lại từ này."));
        } else {
            FState.Session.SetLastScore(3);
            if (!FState.Schedule->SetLearned(id)) {
                save.TellNotSaved(FPorts.Notices, text);
                return;
            }
            FPorts.Windows.UpdateLessonProgress();
            FPorts.Notices.ShowInfo(S("Nhớ: ") + text);
        }
        if (FLinks.RefreshStatistics)
            FLinks.RefreshStatistics();
        FPorts.Exercises.ShowScore();
        if (TPageWord *page = FindWord(serial)) {
            page->Hidden = true;
            FView.HideWord(serial);
            if (serial == FHoverSerial)
                ForgetHoveredWord();
        }
        // The word leaves the list; the pass goes on with the word after the
        // ones shown, so the index moves back by the entries that went before it.
        QStringList &ids = FState.Session.CurrentListIds;
        qsizetype before = 0;
        for (qsizetype i = ids.size() - 1; i >= 0; --i) {
            if (IdOf(ids.at(i)) != id)
                continue;
            if (i < FNextIndex)
                ++before;
            ids.removeAt(i);
        }
        FNextIndex -= before;
        UpdateRandomIcon();
        UpdateRepeatIcon();
        ShowCounters();
        FPorts.Panel.UpdateCounters();
        FLoop.ArrangeMainPanel();
    } catch (...) {
        LogCaughtException("the learned mark on the word wall");
    }
}

void TWordWall::WordMouseEnter(int serial)
{
    if (FView.CursorPos() == FLastCursorPos)
        return; // the word came up under a resting mouse
    TPageWord *page = FindWord(serial);
    if (!page || page->Hidden)
        return;
    FTimerWord->SetEnabled(false);
    FHoverId = page->Word.Id;
    FHoverText = page->Word.Text;
    FHoverSerial = serial;
    FTimerControl->SetEnabled(false);
    bool loved = false;
    try {
        TLessonStore &db = *FState.LessonDatabase;
        db.Connect();
        TWordRecord word;
        db.ReadNode(page->Word.Id, word);
        if (word.id != -1) {
            FState.Session.CurrentWord = word;
            loved = !word.loved_on.isEmpty();
        }
    } catch (...) {
        LogCaughtException("reading the hovered word of the word wall");
    }
    FBar.ShowOverWallWord(page->Word.Place, page->Word.Colors.Background, loved);
}

void TWordWall::WordMouseLeave()
{
    ResumeWordTimer();
    FTimerControl->SetEnabled(true);
}

// --- The loop, the bar and the speeds ---------------------------------------------------------

void TWordWall::SetStopHeld(bool held)
{
    FView.ApplyLooks(WallStopHeldLooks(held));
}

void TWordWall::SetTimersEnabled(bool wordTimer, bool controlTimer)
{
    if (wordTimer)
        ResumeWordTimer();
    else
        FTimerWord->SetEnabled(false);
    FTimerControl->SetEnabled(controlTimer);
}

QColor TWordWall::RecolorHoveredWord(const TLoveColors &colors)
{
    TPageWord *page = FindWord(FHoverSerial);
    if (!page || page->Hidden)
        return {};
    page->Word.Colors.Background = colors.Background;
    if (colors.Text)
        page->Word.Colors.Text = *colors.Text;
    FView.RecolorWord(page->Word.Serial, page->Word.Colors);
    return colors.Background;
}

void TWordWall::ShowSpeed(const TSpeedInput &speeds, const QString &summary, int intervalMs)
{
    FView.ApplyLooks(WallSpeedLooks(speeds, summary));
    FTimerWord->SetInterval(std::max(intervalMs, MinIntervalMs));
}
