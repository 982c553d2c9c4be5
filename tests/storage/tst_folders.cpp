#include "base/MessageBoxes.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/IniFile.h"
#include "storage/Settings.h"
#include "support/ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestFolders : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FTemp;
    QString FRoot;
    TScriptedMessageBoxes FBoxes;
    std::unique_ptr<TScopedMessageBoxes> FBoxScope;

private slots:
    void init()
    {
        FTemp = std::make_unique<QTemporaryDir>();
        FRoot = FTemp->path();
        qputenv(RootEnvironmentVariable, FRoot.toUtf8());
        FBoxes.Shown.clear();
        FBoxScope = std::make_unique<TScopedMessageBoxes>(FBoxes);
        QString root;
        QVERIFY(InitAppDataFolder(root));
        LoadDataFolder();
    }
    void cleanup()
    {
        FBoxScope.reset();
        qunsetenv(RootEnvironmentVariable);
        LoadDataFolder();
    }

    void foldersUnderTheTestRoot()
    {
        QCOMPARE(GetSpecialFolder(CSIDL_LOCAL_APPDATA), FRoot + "/data");
        QCOMPARE(AppDataFolder(), FRoot + "/data/Vorla/");
        QVERIFY(QFileInfo(AppDataFolder()).isDir());
        QCOMPARE(DataFolder(), AppDataFolder());
        QCOMPARE(GetExeFolder(), FRoot + "/program/");
        QCOMPARE(GetSettingsFilePath(), FRoot + "/data/Vorla/Vorla.ini");
        QCOMPARE(GetSettingsBackupPath(), FRoot + "/data/Vorla/Vorla.ini.bak");
        QCOMPARE(GetAppIniPath(), FRoot + "/data/Vorla/App.ini");
        QCOMPARE(GetMainDbPath(), FRoot + "/data/Vorla/vorla.dat");
        QCOMPARE(GetMainDbTemplatePath(), FRoot + "/program/dat/vorla.dat");
        QCOMPARE(GetLessonTemplatePath(), FRoot + "/program/dat/vip.dat");
        QCOMPARE(GetSoundTemplatePath(), FRoot + "/program/dat/mp3.snd");
        QCOMPARE(GetWelkExePath(), FRoot + "/program/Welk.exe");
        QCOMPARE(GetClipboardFilePath(), FRoot + "/program/clipboard.txt");
        QCOMPARE(GetLessonIniPath(), FRoot + "/program/lesson.ini");
        QCOMPARE(GetSpecialFolder(7), QString());
    }

    void temporaryFolderIsPrivate()
    {
        const QString temp = GetTempFolder();
        QCOMPARE(temp, FRoot + "/tmp/");
        QVERIFY(QFileInfo(temp).isDir());
        QCOMPARE(QFile::permissions(temp) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(temp, QFile::permissions(temp) | QFile::ReadOther | QFile::ExeOther);
        GetTempFolder(); // a folder opened up by someone is closed again
        QCOMPARE(QFile::permissions(temp) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void unwritableDataRootShowsTheMessage()
    {
        const QString blocker = FRoot + "/blocked";
        Put(blocker, "a file where a folder should be");
        qputenv(RootEnvironmentVariable, blocker.toUtf8());
        QString root;
        QVERIFY(!InitAppDataFolder(root));
        QCOMPARE(root, blocker + "/data/Vorla/");
        QCOMPARE(FBoxes.Shown.size(), 1);
        QCOMPARE(FBoxes.Shown[0].Kind, TBoxKind::Error);
        QCOMPARE(FBoxes.Shown[0].Text,
                 QString::fromUtf8("Rất tiếc! Vui lòng kiểm tra quyền người dùng. Vorla không thể tạo thư mục : ") + root);
    }

    void dataDir_data()
    {
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "/d/Data" << "/d/Data/Vorla/";
        QTest::newRow("trailing slash") << "/d/Data/" << "/d/Data/Vorla/";
        QTest::newRow("already Vorla, lower case") << "/d/Data/vorla" << "/d/Data/vorla/";
        QTest::newRow("already Vorla with slash") << "/d/Data/VORLA/" << "/d/Data/VORLA/";
        QTest::newRow("last six characters") << "/d/myvorla" << "/d/myvorla/";
        QTest::newRow("Vietnamese") << QString::fromUtf8("/d/Tài liệu") << QString::fromUtf8("/d/Tài liệu/Vorla/");
    }
    void dataDir()
    {
        QFETCH(QString, dataDir);
        QFETCH(QString, folder);
        QVERIFY(SetDataDir(dataDir));
        QCOMPARE(ReadIniString(GetAppIniPath(), "App", "DataDir", ""), dataDir);
        QCOMPARE(GetDataDir(), folder);
        QCOMPARE(DataFolder(), folder);
        QVERIFY(IsDataDirMoved());
        QCOMPARE(GetSettingsFilePath(), folder + "Vorla.ini");
    }

    void dataDirAbsentOrUnreadable()
    {
        QCOMPARE(GetDataDir(), AppDataFolder());
        QVERIFY(!IsDataDirMoved());
        Put(GetAppIniPath(), QByteArray("[App]\r\nDataDir=/x\r\n\0", 21)); // not a text file
        QCOMPARE(GetDataDir(), AppDataFolder());
        QVERIFY(QFile::remove(GetAppIniPath()));
        // The data root itself, or its name in other letter case, is not a move.
        QVERIFY(SetDataDir(FRoot + "/data"));
        QCOMPARE(DataFolder(), AppDataFolder());
        QVERIFY(!IsDataDirMoved());
        QVERIFY(SetDataDir(FRoot.toUpper() + "/DATA/VORLA/"));
        QVERIFY(!IsDataDirMoved());
    }

    void lessonPaths_data()
    {
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QString>("lessonDb");  // relative to the test root
        QTest::addColumn<QString>("soundDb");
        QTest::newRow("built-in") << "trial" << "us" << "/program/dat/trial.dat" << "/program/dat/trial_us.snd";
        QTest::newRow("built-in, uk") << "trial" << "uk" << "/program/dat/trial.dat" << "/program/dat/trial_uk.snd";
        QTest::newRow("local lesson") << "-3" << "uk" << "/data/Vorla/-3.dat" << "/program/dat/-3_uk.snd";
        QTest::newRow("server lesson") << "120" << "UK" << "/data/Vorla/120.dat" << "/program/dat/120_uk.snd";
        QTest::newRow("path in Lesson") << "../../etc/passwd" << "us" << "/program/dat/trial.dat" << "/program/dat/trial_us.snd";
        QTest::newRow("path in Accent") << "7" << "../../x" << "/data/Vorla/7.dat" << "/program/dat/7_us.snd";
        QTest::newRow("not a number") << "Trial" << "us" << "/program/dat/trial.dat" << "/program/dat/trial_us.snd";
    }
    void lessonPaths()
    {
        QFETCH(QString, lesson);
        QFETCH(QString, accent);
        QFETCH(QString, lessonDb);
        QFETCH(QString, soundDb);
        QVERIFY(WriteSetting(SettingKey::Lesson, lesson));
        QVERIFY(SetAccent(accent));
        QCOMPARE(GetCurrentLessonDbPath(), FRoot + lessonDb);
        QCOMPARE(GetCurrentSoundDbPath(), FRoot + soundDb);
        // The accent given names the store, whatever the setting says.
        QVERIFY(SetAccent(accent.toLower() == u"uk" ? QStringLiteral("us") : QStringLiteral("uk")));
        QCOMPARE(GetCurrentSoundDbPath(accent), FRoot + soundDb);
    }

    void pathsForGivenIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QString>("lessonDb");
        QTest::addColumn<QString>("soundDb");
        QTest::newRow("id") << "0" << "us" << "/data/Vorla/0.dat" << "/program/dat/0_us.snd";
        QTest::newRow("trial") << "trial" << "uk" << "/data/Vorla/trial.dat" << "/program/dat/trial_uk.snd";
        QTest::newRow("dots") << ".." << "us" << "" << "";
        QTest::newRow("separator") << "1/2" << "us" << "" << "";
        QTest::newRow("bad accent") << "5" << "u/s" << "/data/Vorla/5.dat" << "";
    }
    void pathsForGivenIds()
    {
        QFETCH(QString, id);
        QFETCH(QString, accent);
        QFETCH(QString, lessonDb);
        QFETCH(QString, soundDb);
        QCOMPARE(GetLessonDbPathFor(id), lessonDb.isEmpty() ? QString() : FRoot + lessonDb);
        QCOMPARE(GetLessonSoundDbPath(id, accent), soundDb.isEmpty() ? QString() : FRoot + soundDb);
    }

    void programFolderIsSeededWithoutReplacing()
    {
        const QString installed = FRoot + "/installed/";
        Put(installed + "dat/vip.dat", "template");
        Put(installed + "dat/trial.dat", "fresh sample");
        Put(installed + "dic/Parn.dic", "dictionary");
        QFile::setPermissions(installed + "dat/vip.dat", QFile::ReadOwner | QFile::ReadUser | QFile::ReadOther);
        const QString program = FRoot + "/program/";
        Put(program + "dat/trial.dat", "the user's progress");
        QVERIFY(SeedProgramFolder(installed, program));
        QCOMPARE(Bytes(program + "dat/vip.dat"), QByteArray("template"));
        QVERIFY(QFile::permissions(program + "dat/vip.dat") & QFile::WriteOwner);
        QCOMPARE(Bytes(program + "dat/trial.dat"), QByteArray("the user's progress"));
        QCOMPARE(Bytes(program + "dic/Parn.dic"), QByteArray("dictionary"));
        QVERIFY(!QFileInfo::exists(program + "import"));
        QCOMPARE(QDir(program + "dat").entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void shellCopyNeverOverwrites()
    {
        const QString a = FRoot + "/a.dat", t = FRoot + "/t.dat";
        Put(a, "new");
        Put(t, "old");
        QVERIFY(ShellCopyFile(a, t, true));
        QCOMPARE(Bytes(t), QByteArray("old"));
        QCOMPARE(Bytes(FRoot + "/t - Copy.dat"), QByteArray("new"));
        QVERIFY(ShellCopyFile(a, t));
        QCOMPARE(Bytes(FRoot + "/t - Copy (2).dat"), QByteArray("new"));
        QVERIFY(ShellCopyFile(a, FRoot + "/fresh.snd"));
        QCOMPARE(Bytes(FRoot + "/fresh.snd"), QByteArray("new"));
        QVERIFY(!ShellCopyFile(FRoot + "/missing.dat", FRoot + "/x.dat"));
        QVERIFY(!ShellCopyFile(FRoot, FRoot + "/x.dat")); // a folder is not copied
        QVERIFY(!ShellCopyFile(a, FRoot + "/no/such/folder/x.dat"));
        QVERIFY(!QFileInfo::exists(FRoot + "/x.dat"));
        // No temporary file is left behind.
        QCOMPARE(QDir(FRoot).entryList({".*copy*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void copyReplacing()
    {
        const QString a = FRoot + "/a.dat", t = FRoot + "/t.dat";
        Put(a, "new");
        Put(t, "old");
        QVERIFY(CopyFileReplacing(a, t));
        QCOMPARE(Bytes(t), QByteArray("new"));
        QVERIFY(!CopyFileReplacing(FRoot + "/missing", t));
        QCOMPARE(Bytes(t), QByteArray("new")); // the target stays when there is nothing to copy
        Put(a, "newer");
        SetAtomicWriteInterruptForTests(2);
        QVERIFY(!CopyFileReplacing(a, t));
        SetAtomicWriteInterruptForTests(-1);
        QCOMPARE(Bytes(t), QByteArray("new"));
    }

    void moveAsNew()
    {
        const auto inode = [](const QString &path) {
            struct stat st{};
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : qint64(-1);
        };
        const QString a = FRoot + "/a.dat", t = FRoot + "/t.dat", taken = FRoot + "/taken.dat";
        Put(a, "lesson");
        QVERIFY(QFile::setPermissions(a, QFile::ReadOwner | QFile::WriteOwner));
        const qint64 before = inode(a);
        // Same file system: the file itself takes the name, its mode kept, the source gone.
        QVERIFY(MoveFileAsNew(a, t));
        QCOMPARE(Bytes(t), QByteArray("lesson"));
        QCOMPARE(inode(t), before);
        QCOMPARE(QFile::permissions(t) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(!QFileInfo::exists(a));
        // Refused: a taken name (both files kept as they were), a link, a folder, nothing.
        Put(taken, "another lesson");
        QVERIFY(!MoveFileAsNew(t, taken));
        QCOMPARE(Bytes(taken), QByteArray("another lesson"));
        QCOMPARE(Bytes(t), QByteArray("lesson"));
        QVERIFY(QFile::link(t, FRoot + "/link.dat"));
        QVERIFY(!MoveFileAsNew(FRoot + "/link.dat", FRoot + "/fromlink.dat"));
        QVERIFY(!MoveFileAsNew(FRoot, FRoot + "/folder.dat"));
        QVERIFY(!MoveFileAsNew(FRoot + "/missing.dat", FRoot + "/x.dat"));
        QVERIFY(!MoveFileAsNew(t, FRoot + "/no/such/folder/x.dat"));
        QVERIFY(QFileInfo(FRoot + "/link.dat").isSymLink());
        QVERIFY(QFileInfo::exists(t));
        for (const char *name : {"/fromlink.dat", "/folder.dat", "/x.dat"})
            QVERIFY(!QFileInfo::exists(FRoot + name));

        // Another file system: the bytes are copied and the source removed.
        QTemporaryDir other(QStringLiteral("/dev/shm/vorla-test-XXXXXX"));
        struct stat here{}, there{};
        if (!other.isValid() || ::stat(QFile::encodeName(FRoot).constData(), &here) != 0
            || ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
            QSKIP("no second file system to move across");
        QVERIFY(MoveFileAsNew(t, other.path() + "/t.dat"));
        QCOMPARE(Bytes(other.path() + "/t.dat"), QByteArray("lesson"));
        QVERIFY(!QFileInfo::exists(t));
        Put(t, "newer");
        QVERIFY(!MoveFileAsNew(t, other.path() + "/t.dat"));
        QCOMPARE(Bytes(other.path() + "/t.dat"), QByteArray("lesson"));
        QCOMPARE(Bytes(t), QByteArray("newer"));
        QCOMPARE(QDir(other.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.dat"});
    }

    void copyIfNeeded()
    {
        const QString outside = FRoot + "/elsewhere/a.dat";
        const QString inside = GetExeFolder() + "a.dat";
        const QString target = FRoot + "/target/a.dat";
        QVERIFY(QDir().mkpath(FRoot + "/target"));
        Put(outside, "outside");
        Put(inside, "program");
        QVERIFY(CopyFileIfNeeded(outside, target)); // missing target: copied
        QCOMPARE(Bytes(target), QByteArray("outside"));
        Put(outside, "changed");
        QVERIFY(CopyFileIfNeeded(outside, target)); // existing target: left alone
        QCOMPARE(Bytes(target), QByteArray("outside"));
        QVERIFY(CopyFileIfNeeded(inside, target)); // from the program folder: replaced
        QCOMPARE(Bytes(target), QByteArray("program"));
    }

    void fileSize()
    {
        Put(FRoot + "/empty.dat", "");
        Put(FRoot + "/b.snd", "12345");
        Put(FRoot + "/c.snd", "1");
        QCOMPARE(GetFileSize64(FRoot + "/empty.dat"), 0);
        QCOMPARE(GetFileSize64(FRoot + "/b.snd"), 5);
        QCOMPARE(GetFileSize64(FRoot + "/missing.dat"), -1);
        QCOMPARE(GetFileSize64(FRoot + "/*.snd"), 5);
        QCOMPARE(GetFileSize64(FRoot + "/?.SND"), 5);
        QCOMPARE(GetFileSize64(FRoot + "/*.mp3"), -1);
    }

    void listFilesSorted()
    {
        const QString folder = FRoot + "/A";
        Put(folder + "/b.dat", "");
        Put(folder + "/A.dat", "");
        Put(folder + "/.hidden.DAT", "");
        Put(folder + "/c.snd", "");
        QDir().mkpath(folder + "/sub.dat");
        QStringList list{folder + "/Z.dat", folder + "/0.dat"};
        ListFilesSorted(list, folder, "*.dat");
        QCOMPARE(list, QStringList({folder + "/.hidden.DAT", folder + "/0.dat", folder + "/A.dat",
                                    folder + "/b.dat", folder + "/Z.dat"}));
        QCOMPARE(ListDatFiles(folder + "/"), QStringList({folder + "/.hidden.DAT", folder + "/A.dat", folder + "/b.dat"}));
    }

    void lessonIni()
    {
        const QString name = QString::fromUtf8("Ôn tập");
        QVERIFY(WriteLessonIni(name));
        const QByteArray expected = "\xEF\xBB\xBF" + QString::fromUtf8("Name=Ôn tập").toUtf8() + "\r\n";
        QCOMPARE(Bytes(GetLessonIniPath()), expected);
        QCOMPARE(ReadNameLine(GetLessonIniPath()), name);
        QVERIFY(WriteLessonIni("Two\r\nLines")); // an existing file is rewritten whole
        QCOMPARE(Bytes(GetLessonIniPath()), QByteArray("\xEF\xBB\xBFName=TwoLines\r\n"));
        QVERIFY(FBoxes.Shown.isEmpty());
    }

    void readNameLine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::newRow("second line") << QByteArray("x\r\nLessonName=ABC\r\n") << "LessonABC";
        QTest::newRow("LF, no BOM") << QByteArray("Name=a\nName=b\n") << "a";
        QTest::newRow("letter case") << QByteArray("name=a\r\n") << "";
        QTest::newRow("twice on a line") << QByteArray("Name=Name=x") << "x";
    }
    void readNameLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        Put(FRoot + "/lesson.ini", content);
        QCOMPARE(ReadNameLine(FRoot + "/lesson.ini"), name);
        QCOMPARE(ReadNameLine(FRoot + "/missing.ini"), QString());
    }

    void saveUtf8FileReportsAMissingFile()
    {
        const QString path = GetClipboardFilePath();
        QVERIFY(!SaveUtf8File(path, "word"));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(FBoxes.Shown.size(), 1);
        QCOMPARE(FBoxes.Shown[0].Kind, TBoxKind::Error);
        QCOMPARE(FBoxes.Shown[0].Text, "Must create file: " + path);
        Put(path, "old content that is longer");
        QVERIFY(SaveUtf8File(path, QString::fromUtf8("một\nhai\r\nba\r\n")));
        QCOMPARE(Bytes(path), "\xEF\xBB\xBF" + QString::fromUtf8("một\r\nhai\r\nba\r\n").toUtf8());
        QCOMPARE(LoadUtf8File(path), QString::fromUtf8("một\r\nhai\r\nba\r\n"));
        QCOMPARE(FBoxes.Shown.size(), 1);
    }

    void appendAndLoad()
    {
        const QString log = GetExeFolder() + "log.txt";
        QVERIFY(AppendUtf8Line(log, "one"));
        QVERIFY(AppendUtf8Line(log, QString::fromUtf8("hai")));
        QCOMPARE(Bytes(log), QByteArray("\xEF\xBB\xBFone\r\nhai\r\n"));
        QVERIFY(!AppendUtf8Line(FRoot + "/no/such/folder/log.txt", "x"));
        Put(FRoot + "/lf.txt", "a\nb");
        QCOMPARE(LoadUtf8File(FRoot + "/lf.txt"), QStringLiteral("a\r\nb\r\n"));
        QCOMPARE(LoadUtf8File(FRoot + "/missing.txt"), QString());
    }

    void plainFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("name") << "20170102.zip" << true;
        QTest::newRow("Vietnamese") << QString::fromUtf8("Bài 1.zip") << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dots") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "..\\b" << false;
        QTest::newRow("NUL") << QString("a") + QChar(0) << false;
    }
    void plainFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(IsPlainFileName(name), plain);
    }
};

QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
