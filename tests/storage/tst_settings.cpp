#include "base/Clock.h"
#include "base/ConvertError.h"
#include "learning/LoopSpeed.h"
#include "screens/card/WordCardPlan.h"
#include "screens/panel/PanelControls.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/IniFile.h"
#include "storage/Settings.h"
#include "storage/SettingsFileCheck.h"
#include "support/FakeClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

using TReader = std::function<int()>;
Q_DECLARE_METATYPE(TReader)

class TestSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FRoot;

    // Settings file holding the given lines under [Preferences].
    void Store(const QByteArray &lines)
    {
        Put(GetSettingsFilePath(), "[Preferences]\r\n" + lines);
    }

private slots:
    void init()
    {
        FRoot = std::make_unique<QTemporaryDir>();
        qputenv(RootEnvironmentVariable, FRoot->path().toUtf8());
        QString root;
        QVERIFY(InitAppDataFolder(root));
        LoadDataFolder();
        QCOMPARE(DataFolder(), FRoot->path() + "/data/Vorla/");
        SetAtomicWriteInterruptForTests(-1);
    }
    void cleanup()
    {
        qunsetenv(RootEnvironmentVariable);
        LoadDataFolder();
    }

    void freshDataFolder()
    {
        QCOMPARE(GetLesson(), QStringLiteral("trial"));
        QVERIFY(IsSampleLesson());
        QCOMPARE(GetAccent(), QStringLiteral("us"));
        QCOMPARE(GetDisplay(), QStringLiteral("A"));
        QCOMPARE(GetWordPerDay(), QStringLiteral("10"));
        QVERIFY(IsLearningStep());
        QVERIFY(GetAutoEV());
        QVERIFY(!GetAutoE());
        QVERIFY(!QFileInfo::exists(GetSettingsFilePath()));
        QVERIFY(SetAccent("uk"));
        QCOMPARE(Bytes(GetSettingsFilePath()), QByteArray("[Preferences]\r\nAccent=uk\r\n"));
        QCOMPARE(GetAccent(), QStringLiteral("uk"));
    }

    // The default of each kind when the key is missing.
    void defaults()
    {
        TFakeClock clock(QDateTime(QDate(2024, 2, 29), QTime(9, 0)));
        TScopedClock scope(clock);
        QCOMPARE(GetTheme(), QStringLiteral("S"));                                  // text
        QCOMPARE(GetColumnWidth(), QStringLiteral("42, 34, 140, 40, 90, 320, 50")); // text
        QCOMPARE(GetWordColorBg(), QStringLiteral("f7c623"));                       // colour
        QCOMPARE(GetLastSyncedDate(), QString());                                   // date
        QCOMPARE(GetLastRunDate(), QStringLiteral("2024-02-29"));                   // date, today
        QCOMPARE(GetCurrentWid(), QStringLiteral("-1"));
        QVERIFY(GetRunReview());                                                    // boolean true
        QVERIFY(!GetRepeat());                                                      // boolean false
        QCOMPARE(GetSpeedFastReview(), 5);                                          // number
        QCOMPARE(GetCurrentSpeedWin(), 60);
        QCOMPARE(GetShowWordAfter(), QStringLiteral("2"));
        QCOMPARE(GetUid(0), 0);
        QCOMPARE(GetUid(41), 41);
        QVERIFY(!IsLessonRemote(false));
        QVERIFY(IsLessonRemote(true));
        QVERIFY(IsColorUnset());
        QVERIFY(!IsSpeedLearnFast());
        QVERIFY(IsPlaying());
        QVERIFY(!IsLocked());
        QCOMPARE(GetFontSize(), QStringLiteral("40"));
        QCOMPARE(GetFontSizeMeaning(), QStringLiteral("20"));
        QVERIFY(GetMinSystemTray(false));
        QVERIFY(!GetMinSystemTray(true));
        QCOMPARE(GetStartAutoRunNum(false), QStringLiteral("0"));
        QCOMPARE(GetStartAutoRunNum(true), QStringLiteral("3"));
        QCOMPARE(GetMode(), QStringLiteral("EV"));
        QVERIFY(SetStep("2"));
        QVERIFY(IsLocked());
        QCOMPARE(GetFontSize(), QStringLiteral("15"));
        QCOMPARE(GetFontSizeMeaning(), QStringLiteral("12"));
    }

    // Every generated pair reaches its own line: what one setter writes, its
    // getter reads, under the key's own name.
    void generatedAccessorsUseTheirKey()
    {
        int checked = 0;
#define VORLA_SETTING(Key, Default, Get, Set, Clear) VORLA_CHECK_##Set##_##Get(Key)
#define VORLA_CHECK_TEXT_TEXT(Key) ++checked;                                                   \
    QVERIFY(Set##Key(QStringLiteral(#Key "-value")));                                \
    QCOMPARE(Get##Key(), QStringLiteral(#Key "-value"));                             \
    QCOMPARE(ReadSetting(SettingKey::Key, ""), QStringLiteral(#Key "-value"));
#define VORLA_CHECK_BOOL_BOOL(Key) ++checked;                                                   \
    QVERIFY(Set##Key()); QVERIFY(Get##Key());                                        \
    QCOMPARE(ReadSetting(SettingKey::Key, ""), QStringLiteral("-1"));                \
    QVERIFY(Clear##Key()); QVERIFY(!Get##Key());                                     \
    QCOMPARE(ReadSetting(SettingKey::Key, ""), QStringLiteral("0"));
#define VORLA_CHECK_INT_INT(Key) ++checked;                                                     \
    QVERIFY(Set##Key(-1234)); QCOMPARE(Get##Key(), -1234);                           \
    QCOMPARE(ReadSetting(SettingKey::Key, ""), QStringLiteral("-1234"));
#define VORLA_CHECK_BYTE_TEXT(Key) ++checked;                                                   \
    QVERIFY(Set##Key(quint8(255))); QCOMPARE(Get##Key(), QStringLiteral("255"));
#define VORLA_CHECK_INT_TEXT(Key) ++checked;                                                    \
    QVERIFY(Set##Key(-3)); QCOMPARE(Get##Key(), QStringLiteral("-3"));
#define VORLA_CHECK_NO_TEXT(Key)
#define VORLA_CHECK_NO_BOOL(Key)
#define VORLA_CHECK_NO_INT(Key)
#define VORLA_CHECK_NO_NO(Key)
#define VORLA_CHECK_TEXT_NO(Key)
#define VORLA_CHECK_INT_NO(Key)
#define VORLA_CHECK_BOOL_NO(Key)
#include "storage/SettingKeys.def"
#undef VORLA_SETTING
        QVERIFY(checked > 40);
        QCOMPARE(Bytes(GetSettingsFilePath()).count('\n'), checked + 1);
    }

    void booleans_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("repeat");   // default false
        QTest::addColumn<bool>("runReview"); // default true
        QTest::newRow("missing") << QByteArray() << false << true;
        QTest::newRow("present but empty") << QByteArray("=") << false << false;
        QTest::newRow("-1") << QByteArray("=-1") << true << true;
        QTest::newRow("0") << QByteArray("=0") << false << false;
        QTest::newRow("1") << QByteArray("=1") << true << true;
        QTest::newRow("2") << QByteArray("=2") << true << true;
        QTest::newRow("TRUE") << QByteArray("=TRUE") << true << true;
        QTest::newRow("False") << QByteArray("=False") << false << false;
        QTest::newRow("yes") << QByteArray("=yes") << false << false;
        QTest::newRow("0.0") << QByteArray("=0.0") << false << false;
        QTest::newRow("1.5") << QByteArray("=1.5") << true << true;
        QTest::newRow("blanks") << QByteArray("=  2  ") << true << true;
    }
    void booleans()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, repeat);
        QFETCH(bool, runReview);
        if (!line.isEmpty())
            Store("Repeat" + line + "\r\nRunReview" + line + "\r\n");
        QCOMPARE(GetRepeat(), repeat);
        QCOMPARE(GetRunReview(), runReview);
    }

    void wordPerDay_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("abc") << QByteArray("abc") << "10";
        QTest::newRow("401") << QByteArray("401") << "400";
        QTest::newRow("400") << QByteArray("400") << "400";
        QTest::newRow("25") << QByteArray("25") << "25";
        QTest::newRow("1") << QByteArray("1") << "1";
        QTest::newRow("0 clamped") << QByteArray("0") << "1";
        QTest::newRow("negative clamped") << QByteArray("-7") << "1";
        QTest::newRow("empty") << QByteArray("") << "10";
        QTest::newRow("too large for 32 bits") << QByteArray("99999999999") << "10";
        QTest::newRow("decimal") << QByteArray("12.5") << "10";
    }
    void wordPerDay()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, read);
        Store("WordPerDay=" + stored + "\r\n");
        QCOMPARE(GetWordPerDay(), read);
    }

    void numbersRaiseTheConversionError()
    {
        Store("SpeedFastLearn=abc\r\nCurrentSpeedWord=\r\nUid=1x\r\nLessonRemote=abc\r\nCurrentSpeedWin= -45\r\n");
        QVERIFY_THROWS_EXCEPTION(EConvertError, GetSpeedFastLearn());
        QVERIFY_THROWS_EXCEPTION(EConvertError, GetCurrentSpeedWord()); // empty is not its default
        QVERIFY_THROWS_EXCEPTION(EConvertError, GetUid(0));
        QCOMPARE(GetUid(5), 5); // the lesson's uid wins before the key is read
        QVERIFY_THROWS_EXCEPTION(EConvertError, IsLessonRemote(false));
        QVERIFY(IsLessonRemote(true));
        QCOMPARE(GetCurrentSpeedWin(), -45);
        QCOMPARE(GetSpeedFastReview(), 5);
    }

    void mode_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("mode");
        QTest::newRow("Display not A") << QByteArray("Display=E\r\nMode=VE\r\n") << "E";
        QTest::newRow("EV off, E on") << QByteArray("Display=A\r\nMode=EV\r\nAutoEV=0\r\nAutoVE=0\r\nAutoE=-1\r\n") << "E";
        QTest::newRow("V off is still V") << QByteArray("Mode=V\r\nAutoV=0\r\n") << "V";
        QTest::newRow("EV on") << QByteArray("Mode=EV\r\n") << "EV";
        QTest::newRow("EV off, VE on") << QByteArray("AutoEV=0\r\n") << "VE";
        QTest::newRow("all off") << QByteArray("AutoEV=0\r\nAutoVE=0\r\n") << "VE";
    }
    void mode()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, mode);
        Store(lines);
        QCOMPARE(GetMode(), mode);
    }

    void nextEnabledMode_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("result");
        QTest::newRow("S, only EV on") << QByteArray("AutoEV=-1\r\nAutoVE=0\r\n") << "S" << "EV";
        QTest::newRow("itself when on") << QByteArray("AutoV=-1\r\n") << "V" << "V";
        QTest::newRow("walks on") << QByteArray("AutoV=0\r\nAutoS=-1\r\n") << "V" << "S";
        QTest::newRow("not a code") << QByteArray() << "ev" << "unchanged";
        QTest::newRow("none on") << QByteArray("AutoEV=0\r\nAutoVE=0\r\n") << "E" << "E";
    }
    void nextEnabledMode()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, from);
        QFETCH(QString, result);
        Store(lines);
        QString out = QStringLiteral("unchanged");
        NextEnabledMode(from, out);
        QCOMPARE(out, result);
    }

    void stepChosenKeys()
    {
        Store("Step=3\r\n");
        QVERIFY(!IsLearningStep());
        QVERIFY(!IsReviewingStep());
        QVERIFY(ClearPlay());
        QCOMPARE(ReadSetting("ReviewPlay", ""), QStringLiteral("0"));
        QCOMPARE(ReadSetting("LearnPlay", "missing"), QStringLiteral("missing"));
        QVERIFY(SetLocked());
        QCOMPARE(ReadSetting("LockedLearning", ""), QStringLiteral("-1"));
        QVERIFY(SetFontSize(33));
        QCOMPARE(ReadSetting("FontSize_Reviewing", ""), QStringLiteral("33"));
        QVERIFY(SetStep("1"));
        QVERIFY(SetPaused());
        QVERIFY(!IsPlaying());
        QVERIFY(ClearPaused());
        QVERIFY(IsPlaying());
        QVERIFY(SetFontSizeMeaning(18));
        QCOMPARE(GetFontSizeMeaning(), QStringLiteral("18"));
    }

    void keysIgnoreLetterCase()
    {
        QVERIFY(WriteSetting("uid", "12"));
        QCOMPARE(GetUid(0), 12);
        QVERIFY(SetUid(13));
        QCOMPARE(Bytes(GetSettingsFilePath()), QByteArray("[Preferences]\r\nuid=13\r\n"));
    }

    void valueWithLineBreaks()
    {
        QVERIFY(SetSync("C:\\a.xls\r\nLesson=5"));
        QCOMPARE(GetSync(), QStringLiteral("C:\\a.xlsLesson=5"));
        QCOMPARE(GetLesson(), QStringLiteral("trial"));
    }

    void longValueIsCut()
    {
        QVERIFY(SetSync(QString(3000, u'p')));
        QCOMPARE(GetSync(), QString(2047, u'p'));
    }

    void damagedFileReadsDefaultsAndStays()
    {
        const QByteArray damaged("[Preferences]\r\nAccent=uk\r\n\0\0\0", 28);
        Put(GetSettingsFilePath(), damaged);
        QCOMPARE(GetAccent(), QStringLiteral("us"));
        QVERIFY(!SetAccent("uk"));
        QCOMPARE(Bytes(GetSettingsFilePath()), damaged);
    }

    void backupAndRecovery()
    {
        Store("CurrentSpeedWord=1500\r\n");
        QVERIFY(BackupSettings());
        QCOMPARE(Bytes(GetSettingsBackupPath()), Bytes(GetSettingsFilePath()));
        Store("CurrentSpeedWord=15oo\r\n"); // a hand-edited file
        QVERIFY_THROWS_EXCEPTION(EConvertError, GetCurrentSpeedWord());
        QVERIFY(RestoreSettingsFromBackup());
        QCOMPARE(GetCurrentSpeedWord(), 1500);
        QVERIFY(QFileInfo::exists(GetSettingsBackupPath()));
    }

    void recoveryWithoutBackupSetsTheFileAside()
    {
        Store("CurrentSpeedWord=x\r\n");
        const QByteArray damaged = Bytes(GetSettingsFilePath());
        QVERIFY(RestoreSettingsFromBackup());
        QVERIFY(!QFileInfo::exists(GetSettingsFilePath()));
        const QStringList aside = QDir(DataFolder()).entryList({QStringLiteral("Vorla.ini.damaged-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(Bytes(DataFolder() + aside.first()), damaged);
        QCOMPARE(GetCurrentSpeedWord(), 10);
    }

    // What start-up and the backup take for a settings file.
    void judgeSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        const int good = int(TSettingsFileKind::Good), damaged = int(TSettingsFileKind::Damaged);
        QTest::newRow("CR LF lines") << QByteArray("[Preferences]\r\nTheme=S\r\n") << good;
        QTest::newRow("byte-order mark, blanks, case") << QByteArray("\xEF\xBB\xBF ; note\n [ preferences ]\nA=1") << good;
        QTest::newRow("code-page letters") << QByteArray("[Preferences]\nSync=C:\\B\xE0i.xls\n") << good;
        QTest::newRow("only blanks") << QByteArray(" \r\n\t\n") << int(TSettingsFileKind::Empty);
        QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << int(TSettingsFileKind::Empty);
        QTest::newRow("NUL after the section") << (QByteArray("[Preferences]\nA=1\n") + '\0') << damaged;
        QTest::newRow("control bytes") << QByteArray("[Preferences]\nA=\x02\n") << damaged;
        QTest::newRow("another section only") << QByteArray("[App]\nDataDir=/x\n") << damaged;
        QTest::newRow("section in a key") << QByteArray("Key=[Preferences]\n") << damaged;
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE[\0P\0r\0e\0f\0e\0r\0e\0n\0c\0e\0s\0]\0", 28)
                                   << int(TSettingsFileKind::Utf16);
        QTest::newRow("UTF-16, odd length") << QByteArray("\xFF\xFE[\0P", 5) << damaged;
        // A file cut while it was written ends in a line with no line end that
        // is no whole line; a hand-edited last line "Key=Value" without one is whole.
        const QByteArray head = "[Preferences]\r\nLesson=4\r\nTheme=U\r\n";
        QTest::newRow("cut in a key") << head + "ControlPanelP" << damaged;
        QTest::newRow("cut in a key, blanks after") << head + "ControlPanelP  \t" << damaged;
        QTest::newRow("cut in a section name") << QByteArray("[Preferences]\nA=1\n[Prefer") << damaged;
        QTest::newRow("cut in the first section name") << QByteArray("[Prefer") << damaged;
        QTest::newRow("last key without a line end") << head + "ControlPanelPosition=M" << good;
        QTest::newRow("last key, empty value, no line end") << head + "Color=" << good;
        QTest::newRow("last section without a line end") << head + "[Other]" << good;
        QTest::newRow("last comment without a line end") << head + "; edited by hand" << good;
        QTest::newRow("end-of-file mark after the last line") << head + "\x1A" << good;
        QTest::newRow("key cut on a line of its own") << head + "ControlPanelP\r\n" << good;
        const QString cut = QStringLiteral("[Preferences]\r\nSync=/home/người dùng/Bài\r\nWordListShowMe");
        QTest::newRow("UTF-16, cut in a key")
            << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(cut.utf16()), cut.size() * 2)
            << damaged;
    }
    void judgeSettingsFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QCOMPARE(int(JudgeSettingsBytes(bytes)), kind);
        Put(GetSettingsFilePath(), bytes);
        QCOMPARE(int(JudgeSettingsFile(GetSettingsFilePath())), kind);
        // The backup is only ever written from a good file.
        Put(GetSettingsBackupPath(), "[Preferences]\r\nTheme=D\r\n");
        const bool isGood = kind == int(TSettingsFileKind::Good);
        QCOMPARE(BackupSettings(), isGood);
        QCOMPARE(Bytes(GetSettingsBackupPath()) == Bytes(GetSettingsFilePath()), isGood);
    }

    void backupKeepsTheOldOneWhenItCannotCopy()
    {
        Store("Lesson=4\r\n");
        QVERIFY(BackupSettings());
        const QByteArray good = Bytes(GetSettingsBackupPath());
        Store("Lesson=5\r\n");
        SetAtomicWriteInterruptForTests(7); // dies while writing the new backup
        QVERIFY(!BackupSettings());
        SetAtomicWriteInterruptForTests(-1);
        QCOMPARE(Bytes(GetSettingsBackupPath()), good);
        QVERIFY(QFile::remove(GetSettingsFilePath()));
        QVERIFY(!BackupSettings()); // no settings file: the backup stays
        QCOMPARE(Bytes(GetSettingsBackupPath()), good);
    }

    void interruptedSettingWriteKeepsTheOldFile()
    {
        QVERIFY(SetAccent("uk"));
        const QByteArray before = Bytes(GetSettingsFilePath());
        SetAtomicWriteInterruptForTests(5);
        QVERIFY(!SetAccent("us"));
        SetAtomicWriteInterruptForTests(-1);
        QCOMPARE(Bytes(GetSettingsFilePath()), before);
        QCOMPARE(GetAccent(), QStringLiteral("uk"));
    }

    // What the main loop reads on every tick costs one parse of the file in
    // all; a hand edit (here a shorter file) shows at the next read.
    void tickReadsParseTheFileOnce()
    {
        Store("Step=2\r\nDisplay=A\r\nMode=EV\r\nAutoEV=0\r\nAutoVE=0\r\nAutoE=-1\r\nPaused=0\r\nWordPerDay=25\r\n");
        const qint64 parses = IniParseCountForTests();
        for (int tick = 0; tick < 20; ++tick) {
            QVERIFY(IsReviewingStep());
            QCOMPARE(GetMode(), QStringLiteral("E"));
            QVERIFY(IsPlaying());
            QVERIFY(IsLocked());
            QCOMPARE(GetFontSize(), QStringLiteral("15"));
            QCOMPARE(GetWordPerDay(), QStringLiteral("25"));
            QCOMPARE(GetAccent(), QStringLiteral("us"));
        }
        QCOMPARE(IniParseCountForTests() - parses, 1);
        Store("Step=1\r\n");
        QVERIFY(IsLearningStep());
        QCOMPARE(GetWordPerDay(), QStringLiteral("10"));
        QCOMPARE(IniParseCountForTests() - parses, 2);
    }

    void builtInPasswords()
    {
        QCOMPARE(GetDatabasePassword().size(), 20);
        QCOMPARE(GetDictionaryPassword().size(), 20);
        QVERIFY(GetDatabasePassword() != GetDictionaryPassword());
    }

    // Every number setting a window reads is held to the range of its control
    // before the window uses it: hand-edited extremes never reach a window.
    void clamped_data()
    {
        QTest::addColumn<QString>("step");  // "1" learning, "2" reviewing
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<TReader>("read");
        QTest::addColumn<int>("expected");

        const TReader card = [] { return ReadCardSettings(1920).FontSize; };
        const TReader cardMeaning = [] { return ReadCardSettings(1920).FontSizeMeaning; };
        const TReader cardTime = [] { return ReadCardSettings(1920).DisplayMs; };
        const TReader displayWindow = [] { return ReadFontSize(GetFontSize()); };
        const TReader divisor = [] { return ReadSpeedInput(false).Divisor; };
        const TReader display = [] { return ReadSpeedInput(false).DisplaySeconds; };
        const TReader interval = [] { return ReadSpeedInput(false).IntervalSeconds; };
        const TReader wallDivisor = [] { return ReadSpeedInput(true).Divisor; };
        const TReader wallInterval = [] { return ReadSpeedInput(true).IntervalSeconds; };
        const TReader loopInterval = [] { return ComputeSpeed(ReadSpeedInput(false)).IntervalMs; };

        QTest::newRow("FontSize 500") << "1" << "FontSize" << "500" << card << 99;
        QTest::newRow("FontSize 1") << "1" << "FontSize" << "1" << card << 8;
        QTest::newRow("FontSize 40") << "1" << "FontSize" << "40" << card << 40;
        QTest::newRow("FontSize_Reviewing 500") << "2" << "FontSize_Reviewing" << "500" << card << 99;
        QTest::newRow("FontSize_Reviewing -7") << "2" << "FontSize_Reviewing" << "-7" << card << 8;
        QTest::newRow("FontSizeMeaning 0") << "1" << "FontSizeMeaning" << "0" << cardMeaning << 8;
        QTest::newRow("FontSizeMeaning_Reviewing 1000") << "2" << "FontSizeMeaning_Reviewing" << "1000" << cardMeaning << 99;
        QTest::newRow("display window's word size 500") << "2" << "FontSize_Reviewing" << "500" << displayWindow << 99;
        QTest::newRow("CurrentSpeedWord 0") << "1" << "CurrentSpeedWord" << "0" << cardTime << 10;
        QTest::newRow("CurrentSpeedWord 2^31-1") << "1" << "CurrentSpeedWord" << "2147483647" << cardTime << 99000;
        QTest::newRow("SpeedFastLearn 0") << "1" << "SpeedFastLearn" << "0" << divisor << 1;
        QTest::newRow("SpeedFastReview 0") << "2" << "SpeedFastReview" << "0" << divisor << 1;
        QTest::newRow("SpeedFastReview 500") << "2" << "SpeedFastReview" << "500" << divisor << 99;
        QTest::newRow("SpeedFastWordListing -3") << "1" << "SpeedFastWordListing" << "-3" << wallDivisor << 1;
        QTest::newRow("LearnSpeedWord 0") << "1" << "LearnSpeedWord" << "0" << display << 1;
        QTest::newRow("ReviewSpeedWord 500") << "2" << "ReviewSpeedWord" << "500" << display << 99;
        QTest::newRow("LearnSpeedWin 5000") << "1" << "LearnSpeedWin" << "5000" << interval << 999;
        QTest::newRow("ReviewSpeedWin 0") << "2" << "ReviewSpeedWin" << "0" << interval << 1;
        QTest::newRow("ReviewSpeedWin -1, the loop's interval") << "2" << "ReviewSpeedWin" << "-1" << loopInterval << 200;
        QTest::newRow("WordListingSpeedWin 0") << "1" << "WordListingSpeedWin" << "0" << wallInterval << 1;
    }
    void clamped()
    {
        QFETCH(QString, step);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(TReader, read);
        QFETCH(int, expected);
        QVERIFY(SetStep(step));
        // Fast speed, so that the divisor is in force where it shows.
        for (const char *mode : {"SpeedLearn", "SpeedReview", "SpeedWordListing"})
            QVERIFY(WriteSetting(QString::fromLatin1(mode), QStringLiteral("F")));
        QVERIFY(WriteSetting(key, stored));
        QCOMPARE(read(), expected);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
