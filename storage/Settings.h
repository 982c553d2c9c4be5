#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The settings store: section "Preferences" of DataFolder + "Vorla.ini", read
// and written one key at a time. Reads come from the parsed file, kept until
// the file changes (see IniFile.h), so they are cheap enough for every tick;
// a value written anywhere, by us or by another program, is seen at once
// everywhere. Only the GUI thread uses it.
//
// Kinds: text as stored; booleans stored "-1"/"0" (TextToBool reads them);
// numbers as decimal text, whose getters raise EConvertError on a text that is
// not a 32-bit integer (the start-up answers it with RestoreSettingsFromBackup).

inline constexpr char SettingsSection[] = "Preferences";

namespace SettingKey {
#define VORLA_SETTING(Key, Default, Get, Set, Clear) inline constexpr char Key[] = #Key;
#include "storage/SettingKeys.def"
#undef VORLA_SETTING
} // namespace SettingKey

namespace SettingDefault {
#define VORLA_SETTING(Key, Default, Get, Set, Clear) inline constexpr char Key[] = Default;
#include "storage/SettingKeys.def"
#undef VORLA_SETTING
} // namespace SettingDefault

// The core: any file error reads as the default; a failed write keeps the old
// value and returns false. While a TSettingsWriteBack exists, a write changes
// the value for every reader at once and reaches the file shortly after.
QString ReadSetting(const QString &key, const QString &defaultValue);
bool WriteSetting(const QString &key, const QString &value);
bool ReadBoolSetting(const QString &key, bool defaultValue);
bool WriteBoolSetting(const QString &key, bool value);

// true for "true" (any letter case) and for a number other than 0; false for
// everything else, an empty text included.
bool TextToBool(const QString &text);

// Typed accessors generated from the key table (see SettingKeys.def).
#define VORLA_GET_NO(Key)
#define VORLA_GET_TEXT(Key) QString Get##Key();
#define VORLA_GET_BOOL(Key) bool Get##Key();
#define VORLA_GET_INT(Key) qint32 Get##Key();
#define VORLA_SET_NO(Key)
#define VORLA_SET_TEXT(Key) bool Set##Key(const QString &value);
#define VORLA_SET_INT(Key) bool Set##Key(qint32 value);
#define VORLA_SET_BYTE(Key) bool Set##Key(quint8 value);
#define VORLA_SET_BOOL(Key) bool Set##Key();
#define VORLA_CLEAR_NO(Key)
#define VORLA_CLEAR_BOOL(Key) bool Clear##Key();
#define VORLA_SETTING(Key, Default, Get, Set, Clear) VORLA_GET_##Get(Key) VORLA_SET_##Set(Key) VORLA_CLEAR_##Clear(Key)
#include "storage/SettingKeys.def"
#undef VORLA_SETTING
#undef VORLA_GET_NO
#undef VORLA_GET_TEXT
#undef VORLA_GET_BOOL
#undef VORLA_GET_INT
#undef VORLA_SET_NO
#undef VORLA_SET_TEXT
#undef VORLA_SET_INT
#undef VORLA_SET_BYTE
#undef VORLA_SET_BOOL
#undef VORLA_CLEAR_NO
#undef VORLA_CLEAR_BOOL

// Accessors with a rule of their own.
bool IsSampleLesson();                        // Lesson = "trial"
bool IsLessonRemote(bool lessonRemoteFlag);   // the lesson's remote flag, else LessonRemote = 1
qint32 GetUid(qint32 currentLessonUid);       // the lesson's uid when not 0, else Uid
bool IsColorUnset();                          // Color is empty
bool IsLearningStep();                        // Step = "1"
bool IsReviewingStep();                       // Step = "2"
bool IsSpeedLearnFast();                      // SpeedLearn = "F"
bool IsSpeedReviewFast();
bool IsSpeedWordListingFast();
bool IsPlaying();                             // play key of the step, and not Paused
bool SetPlay();                               // LearnPlay when IsLearningStep, else ReviewPlay
bool ClearPlay();
bool IsLocked();                              // LockedReviewing when IsReviewingStep, else LockedLearning
bool SetLocked();
bool ClearLocked();
QString GetFontSize();                        // FontSize when IsLearningStep, else FontSize_Reviewing
bool SetFontSize(quint8 size);
QString GetFontSizeMeaning();                 // the same over FontSizeMeaning(_Reviewing)
bool SetFontSizeMeaning(quint8 size);
bool GetMinSystemTray(bool firstRun);         // default true, false on a first run
QString GetStartAutoRunNum(bool firstRun);    // "3" on a first run
QString GetLastRunDate();                     // default today
// WordPerDay as a whole number clamped to 1..400; "10" for a text that is not one.
QString GetWordPerDay();
// The display mode the card uses: Display, or for "A" the automatic cycle's Mode.
QString GetMode();
// The Auto key of the display mode ("EV" AutoEV, "VE" AutoVE, "E" AutoE, "V" AutoV,
// "S" AutoS): whether the automatic cycle shows it. false for any other text.
bool IsAutoModeOn(const QString &mode);
// From mode along "EV", "VE", "E", "V", "S", "EV"... the first mode whose Auto key
// is on goes into result; result stays as it was for a mode not of the five,
// and becomes mode itself when all five are off.
void NextEnabledMode(const QString &mode, QString &result);

// The built-in database passwords. Never log or show them.
QByteArray GetDatabasePassword();   // main database and lesson files
QByteArray GetDictionaryPassword(); // phonetic dictionary

// Puts every settings change still held in memory into the file now (one
// atomic replacement). False when the file could not be written (the changes
// stay held).
bool FlushSettings();
// Forgets the changes held in memory and what was read of the file, for a
// caller that replaces the file with another.
void DiscardPendingSettings();
// The settings file's bytes with the changes held in memory, as the next flush
// will write them; nothing when no change is held (or the file cannot be read).
std::optional<QByteArray> SettingsFileWithHeldChanges();
// After the data folder changed: the changes still held for the settings file
// of the folder left (formerFile), which its copy in the new folder already
// holds, are held for the settings file in use from now on and written into it
// at once. False when that write failed (they stay held for the file in use).
bool MoveHeldSettings(const QString &formerFile);
// The settings file exists, or will at the next flush.
bool SettingsFileExists();

// "Vorla.ini.bak": copied from "Vorla.ini" at an orderly close, copied back after
// a conversion error. Both copies go through a temporary file and a rename.
// BackupSettings copies only a settings file that reads as settings
// (IsGoodSettingsFile): a damaged or missing one never replaces the backup.
bool BackupSettings();
// The backup of the orderly close: BackupSettings now, and again from the file
// as it is when the settings write-back in force goes, when a setting was
// written after this (the close runs inside handlers that still write).
bool BackupSettingsAtClose();
// Puts "Vorla.ini" aside under a dated name and copies the backup, when it is
// good, into its place; without one no file is left, so the next start runs
// with defaults and nothing is destroyed. False when the file could not be put aside.
bool RestoreSettingsFromBackup();

// ForceSoundOn for the length of one play, cleared whatever the play does.
class TForcedSound
{
public:
    TForcedSound() { SetForceSoundOn(); }
    ~TForcedSound() { ClearForceSoundOn(); }
    TForcedSound(const TForcedSound &) = delete;
    TForcedSound &operator=(const TForcedSound &) = delete;
};
