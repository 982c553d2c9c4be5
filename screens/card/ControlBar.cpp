#include "screens/card/ControlBar.h"

#include "base/DateHelpers.h"
#include "base/Log.h"
#include "learning/SaveFailureNotice.h"
#include "screens/card/WordCard.h"
#include "screens/panel/LearningLoop.h"
#include "screens/wordwall/WordWallLayout.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QFileInfo>

namespace {

constexpr int RepeatFirstMs = 1000;
constexpr int RepeatAfterPlayMs = 3000;
constexpr int BarHeight = 22;

} // namespace

TControlBarLogic::TControlBarLogic(TMainWindowState &state, TMainWindowPorts &ports, TControlBarView &view,
                                   TControlBarHost &host, TLearningLoop *loop)
    : FState(state), FPorts(ports), FView(view), FHost(host), FLoop(loop), FTimerPlay(CreateTimer())
{
    FTimerPlay->SetInterval(RepeatFirstMs);
    FTimerPlay->OnTimer = [this] { TimerPlayTimer(); };
}

TControlBarLogic::~TControlBarLogic() = default;

// --- Showing ----------------------------------------------------------------------------------

void TControlBarLogic::FormShow()
{
    const QString step = ReadSetting(QString::fromLatin1(SettingKey::Step), QStringLiteral("1"));
    FView.SetHints(ControlBarHints(FPorts.Holds.IsHeldBy(TLoopHold::WordWall)), step == u"1" || step == u"2");
    UpdateLockIcons(true);
    FView.ShowRepeatImages(FTimerPlay->Enabled());
}

int TControlBarLogic::ShowOver(const QRect &card, const QColor &color, bool wordLoved)
{
    const QString step = ReadSetting(QString::fromLatin1(SettingKey::Step), QStringLiteral("1"));
    const int width = std::max(ControlBarWidth(step), card.width());
    int top = card.top() - BarHeight + 2;
    if (top < 0)
        top = card.bottom() - 1; // no room above: under the card
    FView.SetBarGeometry(QRect(card.left(), top, width, BarHeight));
    FView.SetBarColor(color);
    FView.ShowLoveImages(wordLoved);
    FormShow();
    FView.ShowBar();
    return width;
}

void TControlBarLogic::ShowOverWallWord(const QRect &label, const QColor &color, bool wordLoved)
{
    FView.SetBarGeometry(WallBarPlace(label, BarHeight));
    FView.SetBarColor(color);
    FView.ShowLoveImages(wordLoved);
    FormShow();
    FView.ShowBar();
    FView.HideCloseAndAnchors();
}

void TControlBarLogic::Hide()
{
    FView.HideBar();
}

// --- Play and repeat --------------------------------------------------------------------------

qint64 TControlBarLogic::PlayIn(const QString &accent)
{
    const qint32 id = FState.Session.CurrentWord.id;
    if (id == 0)
        return 0;
    qint64 length = 0;
    {
        const TForcedSound forced;
        length = FPorts.Sound.PlayWordSound(id, accent);
    }
    FTimerPlay->SetInterval(RepeatAfterPlayMs);
    return length;
}

void TControlBarLogic::PlayCurrentWord()
{
    PlayIn(GetAccent());
}

void TControlBarLogic::PlayInOtherAccent()
{
    // The accent goes to the play as a value: the setting Accent is never
    // changed, so nothing is left behind whatever the play does.
    const QString accent = GetAccent();
    const QString other = OtherAccent(accent);
    const QString otherPath = GetCurrentSoundDbPath(other);
    if (!FState.SoundDatabase || !QFileInfo::exists(otherPath))
        return; // nothing plays; the open store stays as it was
    TLessonStore &store = *FState.SoundDatabase;
    const QString ownPath = store.DatabaseName();
    const bool wasOpen = store.Connected();
    store.Disconnect();
    store.SetDatabaseName(otherPath);
    store.Connect();
    try {
        PlayIn(other);
    } catch (...) {
        LogCaughtException("playing the word in the other accent");
    }
    store.Disconnect();
    store.SetDatabaseName(ownPath);
    if (wasOpen && QFileInfo::exists(ownPath))
        store.Connect();
}

void TControlBarLogic::ImagePlayPress(TMouseButton button)
{
    FPorts.Sound.ForceSoundFetch();
    if (button == TMouseButton::Right) {
        PlayInOtherAccent();
        return;
    }
    SetSoundLoop();
    StartRepeating();
}

void TControlBarLogic::ImageStopPress(TMouseButton button)
{
    if (button == TMouseButton::Right) {
        FPorts.Sound.ForceSoundFetch();
        PlayInOtherAccent();
        return;
    }
    ClearSoundLoop();
    FTimerPlay->SetEnabled(false);
    FView.ShowRepeatImages(false);
    FPorts.Sound.StopSound();
}

void TControlBarLogic::StartRepeating()
{
    FView.ShowRepeatImages(true);
    try {
        PlayCurrentWord();
    } catch (...) {
        LogCaughtException("playing the word on the control bar");
        FView.ShowRepeatImages(false);
        return;
    }
    FTimerPlay->SetEnabled(true);
}

void TControlBarLogic::StartRepeatTimer()
{
    FTimerPlay->SetEnabled(true);
    FView.ShowRepeatImages(true);
}

void TControlBarLogic::StopRepeatTimer()
{
    FTimerPlay->SetEnabled(false);
    FTimerPlay->SetInterval(RepeatFirstMs);
}

void TControlBarLogic::TimerPlayTimer()
{
    if (!FPorts.Card.IsVisible() && !FPorts.Holds.IsHeldByAnyOf({TLoopHold::WordEditor, TLoopHold::WordWall}))
        return;
    // Never over a sound that still plays: a long one is replayed at the first
    // tick after it ended.
    if (FPorts.Sound.IsSoundPlaying())
        return;
    try {
        PlayCurrentWord();
    } catch (...) {
        LogCaughtException("repeating the word on the control bar");
        FTimerPlay->SetEnabled(false);
        FView.ShowRepeatImages(false);
    }
}

// --- Love -------------------------------------------------------------------------------------

void TControlBarLogic::LoveClick()
{
    TWordRecord &word = FState.Session.CurrentWord;
    if (word.id <= 0 || !FState.Schedule)
        return;
    const bool loved = word.loved_on.isEmpty();
    const TMarkSaveWatch save(FState.Session);
    if (!(loved ? FState.Schedule->SetLoved(word.id) : FState.Schedule->ClearLoved(word.id))) {
        // The word stays as it was, and so do its images and colours.
        save.TellNotSaved(FPorts.Notices, word.title);
        return;
    }
    if (loved) {
        FPorts.Notices.ShowNotice(QStringLiteral("Thích: ") + word.title);
        word.loved_on = NowStr();
    } else {
        FPorts.Notices.ShowWarning(QStringLiteral("Hết thích: ") + word.title);
        word.loved_on.clear();
    }
    FView.ShowLoveImages(loved);

    const TThemeColors theme = ReadThemeColors();
    TWordCardView *card = FHost.CardView();
    if (FPorts.Card.IsVisible() && card) {
        const TLoveColors colors = LoveColors(theme, TLoveTarget::Card, loved, !word.learned_on.isEmpty());
        card->SetCardColor(colors.Background);
        if (colors.Text) {
            for (TCardLabel label : {TCardLabel::Word, TCardLabel::Meaning, TCardLabel::Phonetic})
                card->SetLabelColor(label, *colors.Text);
        }
        FView.SetBarColor(colors.Background);
    }
    if (FPorts.Holds.IsHeldBy(TLoopHold::WordWall)) {
        const QColor color =
            FHost.RecolorWallWord(LoveColors(theme, TLoveTarget::WallWord, loved, !word.learned_on.isEmpty()));
        if (color.isValid())
            FView.SetBarColor(color);
    }
    FPorts.Panel.UpdateCounters();
}

// --- Editor, stop, anchor, close ------------------------------------------------------------

void TControlBarLogic::EditClick()
{
    WriteSetting(QString::fromLatin1(SettingKey::VimoNID), QString::number(FState.Session.CurrentWord.id));
    FHost.OpenWordEditor(true);
}

void TControlBarLogic::PanelDblClick()
{
    FHost.OpenWordEditor(false);
}

void TControlBarLogic::StopVorlaClick()
{
    if (FLoop)
        FLoop->CloseControlBar();
    else
        Close();
    FPorts.Panel.ShowPlayState(TMainPanel::TPlayState::Stopped);
    ClearPlay();
    if (FLoop)
        FLoop->Timer().SetEnabled(false);
    Close();
    if (FHost.IsFullScreenAppInFront())
        FHost.HideMainWindow();
}

void TControlBarLogic::StorePlace()
{
    const TPlaceKeys keys = AnchorPlaceKeys(ReadSetting(QString::fromLatin1(SettingKey::Step), QString()));
    if (keys.IsEmpty())
        return;
    const QRect bar = FView.BarGeometry();
    WriteSetting(keys.Left, QString::number(bar.left()));
    WriteSetting(keys.Top, QString::number(bar.top()));
}

void TControlBarLogic::UpdateLockIcons(bool store)
{
    const bool locked = IsLocked();
    if (locked && !store)
        StorePlace();
    FView.ShowLockImages(locked);
}

void TControlBarLogic::LockClick()
{
    ClearLocked();
    UpdateLockIcons(false);
}

void TControlBarLogic::LockRemoveClick()
{
    SetLocked();
    UpdateLockIcons(false);
}

void TControlBarLogic::Close()
{
    FTimerPlay->SetEnabled(false);
    FView.HideBar();
    if (!FHost.CardExists())
        return;
    ClearPaused();
    ClearIsFullInfo();
    FPorts.Card.EndDisplayNow();
}

void TControlBarLogic::FadeOutAndClose()
{
    FTimerPlay->SetEnabled(false);
    FView.HideBar();
}

void TControlBarLogic::DragEnded()
{
    if (!FHost.CardExists())
        return;
    if (TWordCardView *card = FHost.CardView())
        card->MoveCard(CardPlaceUnderBar(FView.BarGeometry()));
    if (IsLocked())
        StorePlace();
}

// --- Hover ------------------------------------------------------------------------------------

void TControlBarLogic::MouseEnter()
{
    if (FPorts.Card.IsVisible()) {
        SetPaused();
        FPorts.Card.SetDisplayTimerEnabled(false);
        FHost.SetCardControlTimerEnabled(false);
    } else if (FPorts.Holds.IsHeldBy(TLoopHold::WordWall)) {
        FHost.SetWallTimersEnabled(false, false);
    }
}

void TControlBarLogic::MouseLeave()
{
    const bool wall = FPorts.Holds.IsHeldBy(TLoopHold::WordWall);
    const bool recorder = FPorts.Recorder.IsRecorderRunning();
    if (wall)
        FHost.SetWallTimersEnabled(!recorder, true);
    else
        FHost.SetCardControlTimerEnabled(true);
    if (!recorder && !wall)
        FPorts.Card.SetDisplayTimerEnabled(true);
    ClearPaused();
}
