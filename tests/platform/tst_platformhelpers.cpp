#include "platform/Desktop.h"
#include "platform/Processes.h"
#include "platform/Shell.h"
#include "platform/SystemInfo.h"
#include "support/RecordingLauncher.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TestPlatformHelpers : public QObject
{
    Q_OBJECT

private slots:
    void findsOwnProcess_data()
    {
        const QString path = QCoreApplication::applicationFilePath();
        const QString name = QFileInfo(path).fileName();
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("running");
        QTest::newRow("file name") << name << true;
        QTest::newRow("upper case") << name.toUpper() << true;
        QTest::newRow("with .exe") << name + QStringLiteral(".EXE") << true;
        QTest::newRow("full path") << path << true;
        QTest::newRow("part of the name") << name.left(name.size() - 1) << false;
        QTest::newRow("nobody's name") << QStringLiteral("no-such-process-%1.exe").arg(getpid()) << false;
        QTest::newRow("empty") << QString() << false;
    }
    void findsOwnProcess()
    {
        QFETCH(QString, name);
        QFETCH(bool, running);
        QCOMPARE(IsProcessRunning(name), running);
        if (running)
            QVERIFY(FindProcessesByName(name).contains(qint64(getpid())));
    }

    void killByNameEndsOnlyMatches()
    {
        QVERIFY(!KillProcessByName(QStringLiteral("no-such-process-%1").arg(getpid())));

        // A copy of sleep under a name of its own, so nothing else can match.
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        QVERIFY(!sleep.isEmpty());
        QTemporaryDir dir;
        const QString name = QStringLiteral("vorla-probe-%1").arg(getpid());
        const QString probe = dir.filePath(name);
        QVERIFY(QFile::copy(sleep, probe));
        QVERIFY(QFile::setPermissions(probe, QFile::ReadOwner | QFile::ExeOwner));
        QProcess process;
        process.start(probe, {QStringLiteral("3600")}); // killed below
        QVERIFY(process.waitForStarted(60000));
        QTRY_VERIFY_WITH_TIMEOUT(IsProcessRunning(name + QStringLiteral(".exe")), 60000);
        QCOMPARE(FindProcessesByName(name), QList<qint64>{process.processId()});
        QVERIFY(KillProcessByName(name.toUpper()));
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QVERIFY(!IsProcessRunning(name));
        QVERIFY(IsProcessRunning(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    }

    // A process is also found by the first word of its command line (and that
    // word's file name), which a program may set to anything; names outside
    // ASCII compare without regard to letter case as well.
    void findsByCommandLineName_data()
    {
        QTest::addColumn<QString>("argv0");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        const QString tag = QString::number(getpid());
        QTest::newRow("first word") << "probe" + tag + ".exe" << "PROBE" + tag + ".EXE" << true;
        QTest::newRow("its file name") << "/no/such/dir/Probe" + tag << "probe" + tag + ".exe" << true;
        QTest::newRow("the whole path") << "/no/such/dir/probe" + tag << "/NO/such/dir/probe" + tag << true;
        QTest::newRow("longer word") << "probe" + tag + "x" << "probe" + tag << false;
        QTest::newRow("beyond ASCII, other case") << QStringLiteral("ghi-âm-%1").arg(tag)
                                                  << QStringLiteral("GHI-ÂM-%1.exe").arg(tag) << true;
        QTest::newRow("beyond ASCII, other letter") << QStringLiteral("ghi-âm-%1").arg(tag)
                                                    << QStringLiteral("ghi-am-%1").arg(tag) << false;
    }
    void findsByCommandLineName()
    {
        QFETCH(QString, argv0);
        QFETCH(QString, name);
        QFETCH(bool, found);
        const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
        QVERIFY(!bash.isEmpty());
        QProcess process;
        process.start(bash, {QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" sleep 30"), argv0});
        QVERIFY(process.waitForStarted());
        // Once bash has handed over to sleep, the command line carries the word.
        QTRY_VERIFY(IsProcessRunning(argv0));
        QCOMPARE(FindProcessesByName(name).contains(process.processId()), found);
        process.kill();
        QVERIFY(process.waitForFinished(5000));
    }

    void windowsVersionNames_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("name");
        QTest::newRow("95") << 4 << 0 << "Windows 95";
        QTest::newRow("98") << 4 << 10 << "Windows 98";
        QTest::newRow("ME") << 4 << 90 << "Windows ME";
        QTest::newRow("2000") << 5 << 0 << "Windows 2000";
        QTest::newRow("XP") << 5 << 1 << "Windows XP";
        QTest::newRow("Vista") << 6 << 0 << "Windows Vista";
        QTest::newRow("7") << 6 << 1 << "Windows 7";
        QTest::newRow("10") << 10 << 0 << "Unknown (Windows 10.0)";
        QTest::newRow("8.1") << 6 << 3 << "Unknown (Windows 6.3)";
    }
    void windowsVersionNames()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, name);
        QCOMPARE(WindowsVersionName(major, minor), name);
    }

    void systemNames()
    {
        QVERIFY(!GetWindowsVersionName().isEmpty());
        QVERIFY(!IsWindowsXP());
        QVERIFY(!GetComputerNameStr().isEmpty());
        const QString user = GetUserNameStr();
        QVERIFY(!user.isEmpty());
        QVERIFY(!user.contains(QChar(u'\0')));
        QVERIFY(user != u"Unknown");
    }

    void openUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("help page") << "https://vorla.example/addon/vorla.php?task=help&hid=12" << true;
        QTest::newRow("plain http") << "http://vorla.example/" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://vorla.example/" << true;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("no host") << "http:///x" << false;
        QTest::newRow("other scheme") << "ftp://vorla.example/" << false;
        QTest::newRow("empty") << "" << false;
    }
    void openUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        TRecordingLauncher launcher;
        TScopedShellLauncher scope(launcher);
        QCOMPARE(OpenUrl(url), opened);
        QCOMPARE(launcher.Urls.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(launcher.Urls.at(0), QUrl(url));
    }

    void openFileAndProgram()
    {
        TRecordingLauncher launcher;
        TScopedShellLauncher scope(launcher);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Bài học.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(OpenFile(path));
        QCOMPARE(launcher.Urls, QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(!OpenFile(dir.filePath(QStringLiteral("missing.txt"))));
        QVERIFY(!OpenFile(QString()));
        QCOMPARE(launcher.Urls.size(), 1);

        QVERIFY(StartProgram(QStringLiteral("recorder"), {QStringLiteral("-a")}));
        QCOMPARE(launcher.Programs, QList<QStringList>{QStringList({"recorder", "-a"})});
        QVERIFY(!StartProgram(QString()));
        launcher.Result = false;
        QVERIFY(!StartProgram(QStringLiteral("recorder")));
    }

    void workArea()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect area = screen->availableGeometry();
        QCOMPARE(GetWorkArea(), area);
        QCOMPARE(GetWorkAreaRight(), area.x() + area.width());
        QCOMPARE(GetWorkAreaBottom(), area.y() + area.height());
        QCOMPARE(GetTaskbarHeight(), screen->geometry().height() - area.height());
    }

    void clipboardText()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("Xin chào\r\nthế giới"));
        QCOMPARE(GetClipboardText(), QStringLiteral("Xin chào\r\nthế giới"));
        QGuiApplication::clipboard()->clear();
        QCOMPARE(GetClipboardText(), QString());
    }
};

QTEST_MAIN(TestPlatformHelpers)
#include "tst_platformhelpers.moc"
