// Settings writes held in memory and written in one replacement shortly after.

#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/IniFile.h"
#include "storage/Settings.h"
#include "storage/SettingsWriteBack.h"
#include "support/FakeScheduler.h"
#include "support/FileBytes.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QByteArray Bytes(const QString &path)
{
    return ReadFileBytes(path);
}

void Put(const QString &path, const QByteArray &bytes)
{
    QVERIFY(WriteFileBytes(path, bytes));
}

// Runs what in one pass of a real event loop.
void InOneLoopPass(const std::function<void()> &what)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        what();
        loop.quit();
    });
    loop.exec();
}

const QByteArray Stored = "[Preferences]\r\nLesson=4\r\nAccent=us\r\n";

// Virtual time for one test.
struct TVirtualTime
{
    TFakeScheduler Scheduler;
    TScopedFakeScheduler Installed{Scheduler.Install()};
};

} // namespace

class TestSettingsWriteBack : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FRoot;
    std::unique_ptr<TVirtualTime> FTime;
    TFakeScheduler *FScheduler = nullptr;

    QString File() const { return GetSettingsFilePath(); }

private slots:
    void init()
    {
        FRoot = std::make_unique<QTemporaryDir>();
        qputenv(RootEnvironmentVariable, FRoot->path().toUtf8());
        QString root;
        QVERIFY(InitAppDataFolder(root));
        LoadDataFolder();
        SetAtomicWriteInterruptForTests(-1);
        Put(File(), Stored);
        FTime = std::make_unique<TVirtualTime>();
        FScheduler = &FTime->Scheduler;
    }
    void cleanup()
    {
        QVERIFY(!HasPendingIniWrites());
        FScheduler = nullptr;
        FTime.reset();
        SetAtomicWriteInterruptForTests(-1);
        qunsetenv(RootEnvironmentVariable);
        LoadDataFolder();
    }

    // Every reader sees a write at once; the file gets all of them in one
    // replacement a second after the first, whatever came later.
    void writesReachTheFileTogetherASecondAfterTheFirst()
    {
        TSettingsWriteBack writeBack;
        QVERIFY(SetAccent("uk"));
        QCOMPARE(GetAccent(), QStringLiteral("uk"));
        QVERIFY(SettingsFileExists());
        FScheduler->AdvanceBy(600);
        QVERIFY(SetStep("2"));
        QVERIFY(SetAccent("us"));
        QVERIFY(WriteSetting("uid", " \"7\" ")); // read back as the file would give it
        QCOMPARE(ReadSetting("Uid", ""), QStringLiteral("7"));
        QVERIFY(IsReviewingStep());
        FScheduler->AdvanceBy(399);
        QCOMPARE(Bytes(File()), Stored);
        FScheduler->AdvanceBy(1);
        QCOMPARE(Bytes(File()), Stored + "Step=2\r\nuid= \"7\" \r\n");
        QVERIFY(!HasPendingIniWrites());

        // Nothing written, nothing replaced; the next write starts a new second.
        const QByteArray flushed = Bytes(File());
        FScheduler->AdvanceBy(5000);
        QVERIFY(SetAccent("uk"));
        FScheduler->AdvanceBy(999);
        QCOMPARE(Bytes(File()), flushed);
        FScheduler->AdvanceBy(1);
        QCOMPARE(ReadIniValue(File(), "Preferences", "Accent"), std::optional<QString>("uk"));
        QVERIFY(Bytes(File()).contains("Accent=uk\r\n"));
    }

    // Whatever copies or replaces the file, and the end of the program, comes
    // after the held writes are written (or, for a restore, dropped).
    void flushPoints_data()
    {
        QTest::addColumn<QString>("point");
        QTest::newRow("flush") << "flush";
        QTest::newRow("backup") << "backup";
        QTest::newRow("write-back ends") << "end";
    }
    void flushPoints()
    {
        QFETCH(QString, point);
        std::optional<TSettingsWriteBack> writeBack(std::in_place);
        QVERIFY(SetAccent("uk"));
        QCOMPARE(Bytes(File()), Stored);
        if (point == u"flush")
            QVERIFY(FlushSettings());
        else if (point == u"backup")
            QVERIFY(BackupSettings());
        else
            writeBack.reset();
        const QByteArray expected = "[Preferences]\r\nLesson=4\r\nAccent=uk\r\n";
        QCOMPARE(Bytes(File()), expected);
        if (point == u"backup")
            QCOMPARE(Bytes(GetSettingsBackupPath()), expected);
    }

    void restoreDropsTheHeldWrites()
    {
        QVERIFY(BackupSettings());
        TSettingsWriteBack writeBack;
        QVERIFY(SetAccent("uk"));
        QVERIFY(RestoreSettingsFromBackup());
        QCOMPARE(GetAccent(), QStringLiteral("us"));
        FScheduler->AdvanceBy(5000);
        QCOMPARE(Bytes(File()), Stored);
    }

    // Another program edits the file before the flush: its keys stay, ours win.
    void anotherWritersKeysStay()
    {
        TSettingsWriteBack writeBack;
        QVERIFY(SetAccent("uk"));
        Put(File(), "[Preferences]\r\nLesson=9\r\nAccent=xx\r\nTheme=U\r\n");
        QCOMPARE(GetLesson(), QStringLiteral("9"));
        QCOMPARE(GetAccent(), QStringLiteral("uk"));
        FScheduler->AdvanceBy(1000);
        QCOMPARE(Bytes(File()), QByteArray("[Preferences]\r\nLesson=9\r\nAccent=uk\r\nTheme=U\r\n"));
    }

    // A flush that dies half-way leaves the old file; the changes stay in
    // memory and reach the file with the next one.
    void failedFlushKeepsTheOldFileAndTheChanges()
    {
        TSettingsWriteBack writeBack;
        QVERIFY(SetAccent("uk"));
        SetAtomicWriteInterruptForTests(5);
        FScheduler->AdvanceBy(1000);
        QCOMPARE(Bytes(File()), Stored);
        QCOMPARE(GetAccent(), QStringLiteral("uk"));
        QVERIFY(HasPendingIniWrites(File()));
        SetAtomicWriteInterruptForTests(-1);
        QVERIFY(SetStep("2"));
        FScheduler->AdvanceBy(1000);
        QCOMPARE(Bytes(File()), "[Preferences]\r\nLesson=4\r\nAccent=uk\r\nStep=2\r\n");
    }

    // A file the store never rewrites (not UTF-8 text) refuses the write at once.
    void unreadableFileRefusesTheWrite()
    {
        const QByteArray utf16("\xFF\xFE[\0P\0]\0", 8);
        Put(File(), utf16);
        TSettingsWriteBack writeBack;
        QVERIFY(!SetAccent("uk"));
        QCOMPARE(GetAccent(), QStringLiteral("us"));
        QVERIFY(!HasPendingIniWrites());
        FScheduler->AdvanceBy(1000);
        QCOMPARE(Bytes(File()), utf16);
    }

    // A new data folder: the first flush makes the file.
    void firstFlushMakesTheFile()
    {
        QVERIFY(QFile::remove(File()));
        TSettingsWriteBack writeBack;
        QVERIFY(!SettingsFileExists());
        QVERIFY(SetAccent("uk"));
        QVERIFY(SettingsFileExists());
        QVERIFY(!QFileInfo::exists(File()));
        FScheduler->AdvanceBy(1000);
        QCOMPARE(Bytes(File()), QByteArray("[Preferences]\r\nAccent=uk\r\n"));
    }

    // An immediate write carries the held ones with it, in their order.
    void immediateWriteTakesTheHeldOnes()
    {
        {
            TSettingsWriteBack writeBack;
            QVERIFY(SetAccent("uk"));
            QVERIFY(WriteIniString(File(), "Preferences", "Accent", "xx"));
            QCOMPARE(Bytes(File()), QByteArray("[Preferences]\r\nLesson=4\r\nAccent=xx\r\n"));
            QVERIFY(!HasPendingIniWrites());
        }
        QVERIFY(SetAccent("uk")); // no write-back: straight to the file
        QCOMPARE(Bytes(File()), QByteArray("[Preferences]\r\nLesson=4\r\nAccent=uk\r\n"));
    }

    // In one pass of the event loop (one tick) the file is checked once: an
    // edit made in the middle of the pass is seen in the next pass.
    void oneCheckOfTheFilePerLoopPass()
    {
        const qint64 parses = IniParseCountForTests();
        InOneLoopPass([&] {
            QCOMPARE(GetLesson(), QStringLiteral("4"));
            Put(File(), "[Preferences]\r\nLesson=55\r\n");
            QCOMPARE(GetLesson(), QStringLiteral("4"));
        });
        InOneLoopPass([&] { QCOMPARE(GetLesson(), QStringLiteral("55")); });
        QCOMPARE(GetLesson(), QStringLiteral("55"));
        QCOMPARE(IniParseCountForTests() - parses, 2);
        // Outside the loop every read checks.
        Put(File(), "[Preferences]\r\nLesson=666\r\n");
        QCOMPARE(GetLesson(), QStringLiteral("666"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsWriteBack)
#include "tst_settingswriteback.moc"
