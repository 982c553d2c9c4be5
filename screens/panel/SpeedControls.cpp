#include "screens/panel/SpeedControls.h"

#include "base/Wait.h"
#include "screens/panel/LearningLoop.h"
#include "storage/Settings.h"

#include <algorithm>

namespace {

constexpr int SoundOnWaitMs = 30000;

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

QString CurrentDisplay()
{
    return ReadDisplayCode(GetDisplay());
}

} // namespace

TPanelControls::TPanelControls(TLearningLoop &loop, TMainWindowPorts &ports, TPanelControlsView &view)
    : FLoop(loop), FPorts(ports), FView(view)
{
}

TSpeedContext TPanelControls::Context() const
{
    if (FPorts.Holds.IsHeldBy(TLoopHold::WordWall))
        return TSpeedContext::WordWall;
    return IsLearningStep() ? TSpeedContext::Learning : TSpeedContext::Reviewing;
}

// --- Speed ------------------------------------------------------------------------------------

void TPanelControls::AdjustSpeedLabel(TSpeedLabel label, TMouseButton button, const QString &shown)
{
    const TNumberBounds bounds = SpeedLabelBounds(label);
    const int value = AdjustNumber(LabelNumber(shown, bounds.Minimum), button, bounds.Minimum, bounds.Maximum);
    // The wall's own labels write the wall's keys; the panel's labels write the
    // step's keys, also while the wall is open.
    const bool wallLabel = label == TSpeedLabel::WallDivisor || label == TSpeedLabel::WallInterval;
    const TSpeedContext keyContext = wallLabel            ? TSpeedContext::WordWall
                                     : IsLearningStep()   ? TSpeedContext::Learning
                                                          : TSpeedContext::Reviewing;
    if (value == 1 && IsDivisorLabel(label)) {
        // A divisor of 1 is normal speed.
        WriteSetting(SpeedModeKey(keyContext), QStringLiteral("N"));
        FLoop.UpdateSpeedLabels(true);
    }
    WriteSetting(SpeedLabelKey(label, keyContext), QString::number(value));
    FLoop.ApplySpeed(true);
}

void TPanelControls::ToggleSpeedMode()
{
    const QString key = SpeedModeKey(Context());
    WriteSetting(key, ToggledSpeedMode(ReadSetting(key, QStringLiteral("N"))));
    FLoop.UpdateSpeedLabels(true);
}

// --- Delay and display mode -------------------------------------------------------------------

void TPanelControls::AdjustDelay(TMouseButton button, const QString &shown)
{
    QString mode = CurrentDisplay();
    if (mode == u"A")
        mode = GetMode();
    const int value = AdjustNumber(LabelNumber(shown, 0), button, 0, MaxDelaySeconds);
    const QString delayMode = mode == u"EV" ? QStringLiteral("EV") : QStringLiteral("VE");
    if (delayMode == u"EV")
        SetShowMeaningAfter(quint8(value));
    else
        SetShowWordAfter(quint8(value));
    FView.ShowDelayInDisplayWindow(delayMode, value);
    UpdateDelayIndicator(delayMode, true);
}

void TPanelControls::UpdateDelayIndicator(const QString &mode, bool notice)
{
    const QString modeNow = GetMode();
    const QString m = mode == u"A" ? modeNow : mode;
    FPorts.Panel.ShowDisplayMode(CurrentDisplay(), modeNow);
    if (!notice || !ModeHasDelay(m))
        return;
    const QString stored = m == u"EV" ? GetShowMeaningAfter() : GetShowWordAfter();
    FPorts.Notices.ShowNotice(DelayHint(m, ReadDelay(stored).Seconds));
}

void TPanelControls::UpdateDisplayModeIndicator()
{
    FShowingIndicator = true;
    UpdateDelayIndicator(CurrentDisplay(), false);
    FShowingIndicator = false;
    UpdateSoundOnlyBanner();
}

void TPanelControls::DisplayBlockShown()
{
    if (!FShowingIndicator)
        UpdateSoundOnlyBanner();
}

void TPanelControls::UpdateSoundOnlyBanner()
{
    const bool soundOnly = IsPlaying() && GetMode() == u"S";
    FView.ShowSoundOnlyBanner(soundOnly);
    if (soundOnly && !GetSoundOn())
        FPorts.Notices.ShowError(QStringLiteral("Bạn đã tắt âm thanh"));
}

// --- Display window ---------------------------------------------------------------------------

void TPanelControls::ShowNotice(TNoticeKind kind, const QString &text)
{
    switch (kind) {
    case TNoticeKind::Info:
        FPorts.Notices.ShowInfo(text);
        break;
    case TNoticeKind::Notice:
        FPorts.Notices.ShowNotice(text);
        break;
    case TNoticeKind::Warning:
        FPorts.Notices.ShowWarning(text);
        break;
    case TNoticeKind::Error:
        FPorts.Notices.ShowError(text);
        break;
    }
}

bool TPanelControls::ChooseDisplay(const QString &code, bool soundStorePresent)
{
    const QString chosen = ReadDisplayCode(code);
    if (chosen == u"S" && !soundStorePresent) {
        FPorts.Notices.ShowError(NoSoundStoreError());
        return false;
    }
    WriteSetting(Key(SettingKey::Display), chosen);
    UpdateDelayIndicator(chosen, false);
    UpdateDisplayModeIndicator();
    return true;
}

int TPanelControls::LoadDelay(const QString &mode)
{
    const TDelayReading reading = ReadDelay(mode == u"EV" ? GetShowMeaningAfter() : GetShowWordAfter());
    if (reading.OverLimit)
        FPorts.Notices.ShowError(DelayRangeError(mode));
    return reading.Seconds;
}

bool TPanelControls::StoreDelayText(const QString &mode, const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > MaxDelaySeconds) {
        FPorts.Notices.ShowError(DelayRangeError(mode));
        return false;
    }
    if (mode == u"EV")
        SetShowMeaningAfter(quint8(value));
    else
        SetShowWordAfter(quint8(value));
    return true;
}

void TPanelControls::StoreDelay(const QString &mode, int seconds)
{
    const quint8 value = quint8(std::clamp(seconds, 0, MaxDelaySeconds));
    if (mode == u"EV")
        SetShowMeaningAfter(value);
    else
        SetShowWordAfter(value);
    UpdateDelayIndicator(mode, true);
}

void TPanelControls::StoreFontSizes(int wordSize, int meaningSize)
{
    SetFontSize(quint8(std::clamp(wordSize, MinFontSize, MaxFontSize)));
    SetFontSizeMeaning(quint8(std::clamp(meaningSize, MinFontSize, MaxFontSize)));
}

QList<bool> TPanelControls::AutoModeFlags()
{
    QList<bool> flags;
    for (const QString &mode : AutoModes())
        flags << IsAutoModeOn(mode);
    return flags;
}

bool TPanelControls::ToggleAutoMode(int index)
{
    const QList<bool> flags = AutoModeFlags();
    const TAutoModeChange change = ChangeAutoMode(flags, index);
    if (change.Text.isEmpty())
        return false;
    ShowNotice(change.Kind, change.Text);
    if (change.Allowed)
        WriteBoolSetting(QStringLiteral("Auto") + AutoModes().at(index), !flags.at(index));
    return change.Allowed;
}

void TPanelControls::AutoWindowShown()
{
    if (!IsLearningStep())
        FPorts.Notices.ShowNotice(QString::fromUtf8(ReviewStepAutoWarning));
}

// --- Toggles ----------------------------------------------------------------------------------

QString TPanelControls::SoundOnExplanation()
{
    return QStringLiteral("Đã bật phát âm tự động.\r\nKhi hiển thị chỉ Từ hoặc chỉ Nghĩa, Vorla sẽ KHÔNG phát âm "
                          "(nhằm để bạn phản xạ)");
}

void TPanelControls::UpdateSpeakerIcons(bool notice)
{
    const bool on = GetSoundOn();
    FView.ShowSpeakerState(on);
    if (!notice)
        return;
    if (on) {
        FPorts.Notices.ShowInfo(QStringLiteral("Tự động phát âm: Bật"));
        FPorts.Notices.ShowNotice(SoundOnExplanation());
    } else {
        FPorts.Notices.ShowWarning(QStringLiteral("Tự động phát âm: Tắt"));
    }
}

void TPanelControls::SpeakerClick()
{
    WriteBoolSetting(Key(SettingKey::SoundOn), false);
    UpdateSpeakerIcons(true);
}

void TPanelControls::ToggleSoundOn()
{
    WriteBoolSetting(Key(SettingKey::SoundOn), !GetSoundOn());
    UpdateSpeakerIcons(true);
}

void TPanelControls::SpeakerOffClick()
{
    WriteBoolSetting(Key(SettingKey::SoundOn), true);
    UpdateSpeakerIcons(true);
    // The explanation stays readable; the window answers meanwhile.
    WaitWithMessages(SoundOnWaitMs);
}

void TPanelControls::RepeatClick()
{
    if (GetRepeat())
        ClearRepeat();
    else
        SetRepeat();
    FView.ShowRepeatState(GetRepeat());
}

void TPanelControls::RandomClick()
{
    if (GetRandomVorla())
        ClearRandomVorla();
    else
        SetRandomVorla();
    FView.ShowRandomState(GetRandomVorla());
}

void TPanelControls::LovedOnlyClick(bool on)
{
    if (on)
        SetOnlyLoved();
    else
        ClearOnlyLoved();
    FPorts.Panel.UpdateCounters();
}

void TPanelControls::ShowPhoneticClick(bool on)
{
    WriteBoolSetting(Key(SettingKey::ShowPhonetic), on);
}

void TPanelControls::ChooseAccent(bool usPresent, bool ukPresent)
{
    const QString accent = GetAccent();
    const QString chosen = ::ChooseAccent(accent, usPresent, ukPresent);
    if (chosen != accent)
        SetAccent(chosen);
}
