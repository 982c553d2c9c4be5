#include "storage/Settings.h"

#include "base/Clock.h"
#include "base/DateHelpers.h"
#include "base/IntegerText.h"
#include "base/Log.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/IniFile.h"
#include "storage/SettingsFileCheck.h"
#include "storage/SettingsSaveReport.h"
#include "storage/SettingsWriteBack.h"
#include "storage/SqlColumns.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace {

QString BoolText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

qint32 ReadIntSetting(const QString &key, const QString &defaultValue)
{
    return TextToInt(ReadSetting(key, defaultValue));
}

const char *ByStep(const char *learnKey, const char *reviewKey)
{
    return IsLearningStep() ? learnKey : reviewKey;
}

} // namespace

QString ReadSetting(const QString &key, const QString &defaultValue)
{
    return ReadIniString(GetSettingsFilePath(), SettingsSection, key, defaultValue);
}

bool WriteSetting(const QString &key, const QString &value)
{
    if (TSettingsWriteBack *writeBack = TSettingsWriteBack::Active())
        return writeBack->Write(key, value);
    const QString file = GetSettingsFilePath();
    int error = 0;
    const bool done = WriteIniString(file, SettingsSection, key, value, &error);
    ReportSettingsSave(file, done, error);
    return done;
}

bool FlushSettings()
{
    const QString file = GetSettingsFilePath();
    const bool held = HasPendingIniWrites(file);
    int error = 0;
    const bool done = FlushIniWrites(&error);
    if (held)
        ReportSettingsSave(file, done, error);
    return done;
}

void DiscardPendingSettings()
{
    DiscardIniWrites(GetSettingsFilePath());
}

std::optional<QByteArray> SettingsFileWithHeldChanges()
{
    return IniFileWithHeldWrites(GetSettingsFilePath());
}

bool MoveHeldSettings(const QString &formerFile)
{
    MoveIniWrites(formerFile, GetSettingsFilePath());
    return FlushSettings();
}

bool SettingsFileExists()
{
    return QFileInfo::exists(GetSettingsFilePath()) || HasPendingIniWrites(GetSettingsFilePath());
}

bool ReadBoolSetting(const QString &key, bool defaultValue)
{
    return TextToBool(ReadSetting(key, BoolText(defaultValue)));
}

bool WriteBoolSetting(const QString &key, bool value)
{
    return WriteSetting(key, BoolText(value));
}

bool TextToBool(const QString &text)
{
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (const auto number = TryTextToInt(text))
        return *number != 0;
    // Any other decimal number ("0.0", "1e3", "99999999999").
    static const QRegularExpression decimal(QStringLiteral("^ *[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (decimal.match(text).hasMatch())
        return QLocale::c().toDouble(text.trimmed()) != 0.0;
    return false;
}

#define VORLA_GET_NO(Key)
#define VORLA_GET_TEXT(Key) \
    QString Get##Key() { return ReadSetting(SettingKey::Key, SettingDefault::Key); }
#define VORLA_GET_BOOL(Key) \
    bool Get##Key() { return TextToBool(ReadSetting(SettingKey::Key, SettingDefault::Key)); }
#define VORLA_GET_INT(Key) \
    qint32 Get##Key() { return ReadIntSetting(SettingKey::Key, SettingDefault::Key); }
#define VORLA_SET_NO(Key)
#define VORLA_SET_TEXT(Key) \
    bool Set##Key(const QString &value) { return WriteSetting(SettingKey::Key, value); }
#define VORLA_SET_INT(Key) \
    bool Set##Key(qint32 value) { return WriteSetting(SettingKey::Key, QString::number(value)); }
#define VORLA_SET_BYTE(Key) \
    bool Set##Key(quint8 value) { return WriteSetting(SettingKey::Key, QString::number(value)); }
#define VORLA_SET_BOOL(Key) \
    bool Set##Key() { return WriteBoolSetting(SettingKey::Key, true); }
#define VORLA_CLEAR_NO(Key)
#define VORLA_CLEAR_BOOL(Key) \
    bool Clear##Key() { return WriteBoolSetting(SettingKey::Key, false); }
#define VORLA_SETTING(Key, Default, Get, Set, Clear) VORLA_GET_##Get(Key) VORLA_SET_##Set(Key) VORLA_CLEAR_##Clear(Key)
#include "storage/SettingKeys.def"
#undef VORLA_SETTING

bool IsSampleLesson() { return GetLesson() == u"trial"; }

bool IsLessonRemote(bool lessonRemoteFlag)
{
    return lessonRemoteFlag || ReadIntSetting(SettingKey::LessonRemote, SettingDefault::LessonRemote) == 1;
}

qint32 GetUid(qint32 currentLessonUid)
{
    return currentLessonUid != 0 ? currentLessonUid : ReadIntSetting(SettingKey::Uid, SettingDefault::Uid);
}

bool IsColorUnset() { return ReadSetting(SettingKey::Color, SettingDefault::Color).isEmpty(); }
bool IsLearningStep() { return ReadSetting(SettingKey::Step, SettingDefault::Step) == u"1"; }
bool IsReviewingStep() { return ReadSetting(SettingKey::Step, SettingDefault::Step) == u"2"; }
bool IsSpeedLearnFast() { return ReadSetting(SettingKey::SpeedLearn, SettingDefault::SpeedLearn) == u"F"; }
bool IsSpeedReviewFast() { return ReadSetting(SettingKey::SpeedReview, SettingDefault::SpeedReview) == u"F"; }
bool IsSpeedWordListingFast()
{
    return ReadSetting(SettingKey::SpeedWordListing, SettingDefault::SpeedWordListing) == u"F";
}

bool IsPlaying()
{
    return ReadBoolSetting(ByStep(SettingKey::LearnPlay, SettingKey::ReviewPlay), true) && !GetPaused();
}
bool SetPlay() { return WriteBoolSetting(ByStep(SettingKey::LearnPlay, SettingKey::ReviewPlay), true); }
bool ClearPlay() { return WriteBoolSetting(ByStep(SettingKey::LearnPlay, SettingKey::ReviewPlay), false); }

bool IsLocked()
{
    return IsReviewingStep() ? ReadBoolSetting(SettingKey::LockedReviewing, true)
                             : ReadBoolSetting(SettingKey::LockedLearning, false);
}
static const char *LockKey() { return IsReviewingStep() ? SettingKey::LockedReviewing : SettingKey::LockedLearning; }
bool SetLocked() { return WriteBoolSetting(LockKey(), true); }
bool ClearLocked() { return WriteBoolSetting(LockKey(), false); }

QString GetFontSize()
{
    return IsLearningStep() ? ReadSetting(SettingKey::FontSize, SettingDefault::FontSize)
                            : ReadSetting(SettingKey::FontSize_Reviewing, SettingDefault::FontSize_Reviewing);
}
bool SetFontSize(quint8 size)
{
    return WriteSetting(ByStep(SettingKey::FontSize, SettingKey::FontSize_Reviewing), QString::number(size));
}

QString GetFontSizeMeaning()
{
    return IsLearningStep()
               ? ReadSetting(SettingKey::FontSizeMeaning, SettingDefault::FontSizeMeaning)
               : ReadSetting(SettingKey::FontSizeMeaning_Reviewing, SettingDefault::FontSizeMeaning_Reviewing);
}
bool SetFontSizeMeaning(quint8 size)
{
    return WriteSetting(ByStep(SettingKey::FontSizeMeaning, SettingKey::FontSizeMeaning_Reviewing),
                        QString::number(size));
}

bool GetMinSystemTray(bool firstRun) { return ReadBoolSetting(SettingKey::MinSystemTray, !firstRun); }

QString GetStartAutoRunNum(bool firstRun)
{
    return firstRun ? QStringLiteral("3") : ReadSetting(SettingKey::StartAutoRunNum, SettingDefault::StartAutoRunNum);
}

QString GetLastRunDate() { return ReadSetting(SettingKey::LastRunDate, TodayStr()); }

QString GetWordPerDay()
{
    const auto value = TryTextToInt(ReadSetting(SettingKey::WordPerDay, SettingDefault::WordPerDay));
    return value ? QString::number(std::clamp(*value, 1, 400)) : QStringLiteral("10");
}

QString GetMode()
{
    const QString display = ReadSetting(SettingKey::Display, SettingDefault::Display);
    if (display != u"A")
        return display;
    QString mode = ReadSetting(SettingKey::Mode, SettingDefault::Mode);
    if (mode == u"EV" && !GetAutoEV())
        NextEnabledMode(QStringLiteral("VE"), mode);
    return mode;
}

bool IsAutoModeOn(const QString &mode)
{
    if (mode == u"EV")
        return GetAutoEV();
    if (mode == u"VE")
        return GetAutoVE();
    if (mode == u"E")
        return GetAutoE();
    if (mode == u"V")
        return GetAutoV();
    if (mode == u"S")
        return GetAutoS();
    return false;
}

void NextEnabledMode(const QString &mode, QString &result)
{
    const QStringList &cycle = ModeFlagColumns();
    const qsizetype start = cycle.indexOf(mode);
    if (start < 0)
        return;
    for (qsizetype i = 0; i < cycle.size(); ++i) {
        const QString &candidate = cycle.at((start + i) % cycle.size());
        if (IsAutoModeOn(candidate)) {
            result = candidate;
            return;
        }
    }
    result = mode;
}

QByteArray GetDatabasePassword() { return QByteArrayLiteral("QuarnTil4417@MERV^.^"); }
QByteArray GetDictionaryPassword() { return QByteArrayLiteral("plum?gravy7318@TOLD."); }

bool BackupSettings()
{
    if (!FlushSettings())
        qCWarning(lcVorla) << "the settings changes could not be written before the backup";
    // Only a file that reads as settings may replace the copy of the last good
    // one; the bytes judged are the bytes copied.
    QFile settings(GetSettingsFilePath());
    if (!QFileInfo(settings).isFile() || !settings.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = settings.readAll();
    if (settings.error() != QFileDevice::NoError || JudgeSettingsBytes(bytes) != TSettingsFileKind::Good)
        return false;
    const QString backup = GetSettingsBackupPath();
    int error = 0;
    const bool done = WriteFileAtomically(backup, bytes, &error);
    ReportSettingsSave(backup, done, error);
    return done;
}

bool BackupSettingsAtClose()
{
    const bool made = BackupSettings();
    if (TSettingsWriteBack *writeBack = TSettingsWriteBack::Active())
        writeBack->BackUpAgainAtEnd(made);
    return made;
}

bool RestoreSettingsFromBackup()
{
    DiscardPendingSettings();
    return ReplaceSettingsWithBackup(Clock().Now()).Action != TSettingsRepair::Failed;
}
