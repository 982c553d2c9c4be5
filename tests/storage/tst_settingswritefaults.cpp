// Settings files on a disk that fails: a full disk, a short write, a failed
// sync or close, a read-only folder. The old file always stays whole, nothing
// is left behind, the failure is reported with its reason, and the settings
// held in memory reach the file once it takes them again.

#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/IniFile.h"
#include "storage/Settings.h"
#include "storage/SettingsSaveReport.h"
#include "storage/SettingsWriteBack.h"
#include "support/FakeScheduler.h"
#include "support/FaultyFileWrites.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QByteArray Settings = "[Preferences]\r\nLesson=4\r\nAccent=us\r\n";
const QByteArray OlderBackup = "[Preferences]\r\nLesson=3\r\n";

void AddFaultRows(const QString &what)
{
    const QList<std::pair<const char *, TWriteFault>> faults = {
        {"short write", TWriteFault::ShortWrite},   {"failed write", TWriteFault::FailedWrite},
        {"failed sync", TWriteFault::FailedSync},   {"failed close", TWriteFault::FailedClose},
        {"read-only folder", TWriteFault::ReadOnlyFolder},
    };
    for (const auto &[name, fault] : faults)
        QTest::newRow(qPrintable(what.isEmpty() ? QString::fromLatin1(name) : what + QStringLiteral(", ") + QLatin1String(name)))
            << what << fault;
}

} // namespace

class TestSettingsWriteFaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FRoot;
    QList<TSettingsSave> FReports;
    std::unique_ptr<TSettingsSaveListening> FListening;
    QByteArray FAppIni;

    // Every file in the folder, hidden ones too: no temporary may stay.
    static QStringList FilesIn(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    void init()
    {
        FRoot = std::make_unique<QTemporaryDir>();
        qputenv(RootEnvironmentVariable, FRoot->path().toUtf8());
        QString root;
        QVERIFY(InitAppDataFolder(root));
        LoadDataFolder();
        QVERIFY(QDir().mkpath(DataFolder()));
        QVERIFY(WriteFileBytes(GetSettingsFilePath(), Settings));
        QVERIFY(WriteFileBytes(GetSettingsBackupPath(), OlderBackup));
        FAppIni = "[App]\r\nDataDir=" + AppDataFolder().toUtf8() + "\r\n";
        QVERIFY(WriteFileBytes(GetAppIniPath(), FAppIni));
        DiscardIniWrites(GetSettingsFilePath());
        DiscardIniWrites(GetAppIniPath());
        FReports.clear();
        FListening = std::make_unique<TSettingsSaveListening>([this](const TSettingsSave &save) { FReports << save; });
    }
    void cleanup()
    {
        FListening.reset();
        QVERIFY(!HasPendingIniWrites());
        qunsetenv(RootEnvironmentVariable);
        LoadDataFolder();
    }

    // The replacement itself: each failure keeps the old bytes and leaves
    // nothing behind, and says why.
    void replacementKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<TWriteFault>("fault");
        AddFaultRows({});
    }
    void replacementKeepsTheOldFile()
    {
        QFETCH(TWriteFault, fault);
        const QString folder = FRoot->path() + "/plain";
        const QString file = folder + "/lesson.txt";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(WriteFileBytes(file, "old bytes"));
        TFaultyFileWrites disk;
        disk.Fault = fault;
        int error = -1;
        QVERIFY(!WriteFileAtomically(file, QByteArray(5000, 'n'), &error));
        QCOMPARE(error, TFaultyFileWrites::ErrorOf(fault));
        QCOMPARE(ReadFileBytes(file), QByteArray("old bytes"));
        QCOMPARE(FilesIn(folder), QStringList{"lesson.txt"});

        // A new file is not made by a failed write either.
        QVERIFY(!WriteFileAtomically(folder + "/new.txt", "new", &error));
        QCOMPARE(FilesIn(folder), QStringList{"lesson.txt"});
    }

    // A new file written or copied never over another: under each failure no
    // file and no temporary is left; a name already taken keeps its file.
    void newFileKeepsTheFolderAsItWas_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<TWriteFault>("fault");
        AddFaultRows({});
    }
    void newFileKeepsTheFolderAsItWas()
    {
        QFETCH(TWriteFault, fault);
        const QString folder = FRoot->path() + "/new";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(WriteFileBytes(folder + "/taken.ini", "old bytes"));
        const QString source = FRoot->path() + "/source.dat";
        QVERIFY(WriteFileBytes(source, QByteArray(5000, 's')));
        int error = -1;
        QVERIFY(!WriteFileAsNew(folder + "/taken.ini", "new", &error));
        QCOMPARE(error, EEXIST);
        {
            TFaultyFileWrites disk;
            disk.Fault = fault;
            QVERIFY(!WriteFileAsNew(folder + "/settings.ini", QByteArray(5000, 'n'), &error));
            QCOMPARE(error, TFaultyFileWrites::ErrorOf(fault));
            // A copy whose bytes do not reach the disk takes no name.
            if (fault == TWriteFault::FailedSync)
                QVERIFY(!CopyFileAsNew(source, folder + "/copy.dat"));
        }
        QCOMPARE(FilesIn(folder), QStringList{"taken.ini"});
        QCOMPARE(ReadFileBytes(folder + "/taken.ini"), QByteArray("old bytes"));
        QVERIFY(WriteFileAsNew(folder + "/settings.ini", "new", &error));
        QCOMPARE(error, 0);
        QCOMPARE(ReadFileBytes(folder + "/settings.ini"), QByteArray("new"));
    }

    // A replacement that works keeps the file's mode and a link to the file.
    void replacementKeepsModeAndLink()
    {
        const QString file = FRoot->path() + "/real.ini", link = FRoot->path() + "/link.ini";
        QVERIFY(WriteFileBytes(file, "old"));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0640) == 0);
        QVERIFY(QFile::link(file, link));
        int error = -1;
        QVERIFY(WriteFileAtomically(link, "new", &error));
        QCOMPARE(error, 0);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadFileBytes(file), QByteArray("new"));
        struct stat st{};
        QVERIFY(::stat(QFile::encodeName(file).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(FilesIn(FRoot->path()), (QStringList{"link.ini", "real.ini"}));
    }

    // "Vorla.ini", its backup and "App.ini" under each failure: the file keeps
    // its bytes, the failure is reported with its error number, and once the
    // disk takes writes again the file gets what was held.
    void settingsFilesUnderWriteFailures_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<TWriteFault>("fault");
        for (const QString file : {"Vorla.ini", "Vorla.ini.bak", "App.ini"})
            AddFaultRows(file);
    }
    void settingsFilesUnderWriteFailures()
    {
        QFETCH(QString, what);
        QFETCH(TWriteFault, fault);
        TFakeScheduler scheduler;
        const TScopedFakeScheduler installed = scheduler.Install();
        TFaultyFileWrites disk;
        const int error = TFaultyFileWrites::ErrorOf(fault);

        if (what == u"Vorla.ini") {
            TSettingsWriteBack writeBack;
            QVERIFY(SetAccent("uk"));
            disk.Fault = fault;
            scheduler.AdvanceBy(TSettingsWriteBack::DefaultDelayMs);
            QCOMPARE(ReadFileBytes(GetSettingsFilePath()), Settings);
            QCOMPARE(GetAccent(), QStringLiteral("uk")); // held in memory, read everywhere
            QCOMPARE(FReports.size(), 1);
            QCOMPARE(FReports.last().File, GetSettingsFilePath());
            QCOMPARE(FReports.last().Error, error);
            // Tried again a while later, without any new write; each try fails
            // the same way and leaves the file as it was.
            scheduler.AdvanceBy(TSettingsWriteBack::RetryDelayMs);
            QCOMPARE(FReports.size(), 2);
            QCOMPARE(ReadFileBytes(GetSettingsFilePath()), Settings);
            disk.Fault = TWriteFault::None;
            scheduler.AdvanceBy(TSettingsWriteBack::RetryDelayMs);
            QCOMPARE(ReadFileBytes(GetSettingsFilePath()), "[Preferences]\r\nLesson=4\r\nAccent=uk\r\n");
            QCOMPARE(FReports.last().Error, 0);
        } else if (what == u"Vorla.ini.bak") {
            disk.Fault = fault;
            QVERIFY(!BackupSettings());
            QCOMPARE(ReadFileBytes(GetSettingsBackupPath()), OlderBackup);
            QCOMPARE(FReports.size(), 1);
            QCOMPARE(FReports.last().File, GetSettingsBackupPath());
            QCOMPARE(FReports.last().Error, error);
            disk.Fault = TWriteFault::None;
            QVERIFY(BackupSettings());
            QCOMPARE(ReadFileBytes(GetSettingsBackupPath()), Settings);
            QCOMPARE(FReports.last().Error, 0);
        } else {
            const QString folder = DataFolder();
            disk.Fault = fault;
            QVERIFY(!SetDataDir(FRoot->path() + "/elsewhere"));
            QCOMPARE(ReadFileBytes(GetAppIniPath()), FAppIni);
            QCOMPARE(DataFolder(), folder); // the data folder stays where App.ini says
            QCOMPARE(FReports.size(), 1);
            QCOMPARE(FReports.last().File, GetAppIniPath());
            QCOMPARE(FReports.last().Error, error);
            disk.Fault = TWriteFault::None;
            QVERIFY(SetDataDir(FRoot->path() + "/elsewhere"));
            QCOMPARE(DataFolder(), FRoot->path() + "/elsewhere/Vorla/");
            QVERIFY(SetDataDir(AppDataFolder()));
            QCOMPARE(DataFolder(), folder);
        }
        QCOMPARE(FilesIn(QFileInfo(GetAppIniPath()).path()), (QStringList{"App.ini", "Vorla.ini", "Vorla.ini.bak"}));
    }
};

QTEST_GUILESS_MAIN(TestSettingsWriteFaults)
#include "tst_settingswritefaults.moc"
