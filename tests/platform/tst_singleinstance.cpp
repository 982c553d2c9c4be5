#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

// The test program doubles as the "other process": started with
// --try-lock FOLDER it tries the lock once and exits 0 (taken) or 1 (refused);
// with --hold-lock FOLDER it takes the lock, prints "locked" and keeps it until
// its standard input closes.
namespace {

int RunChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const char *mode = argv[1];
    const char *folder = argv[2];
    TSingleInstance instance(QString::fromLocal8Bit(folder));
    const bool locked = instance.TryLock();
    if (std::strcmp(mode, "--try-lock") == 0)
        return locked ? 0 : 1;
    if (!locked)
        return 1;
    std::cout << "locked" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

// Restores an environment variable when it goes.
class TEnvironmentGuard
{
public:
    explicit TEnvironmentGuard(const char *name) : FName(name), FWasSet(qEnvironmentVariableIsSet(name)), FValue(qgetenv(name)) {}
    ~TEnvironmentGuard()
    {
        if (FWasSet)
            qputenv(FName, FValue);
        else
            qunsetenv(FName);
    }
    void Set(const QString &value)
    {
        if (value.isNull())
            qunsetenv(FName);
        else
            qputenv(FName, value.toLocal8Bit());
    }

private:
    const char *FName;
    bool FWasSet;
    QByteArray FValue;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

    // A second process of this program, trying or holding the lock in FDir.
    static void StartChild(QProcess &process, const char *mode, const QString &folder)
    {
        process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), folder});
    }
    static int OtherProcessTries(const QString &folder)
    {
        QProcess process;
        StartChild(process, "--try-lock", folder);
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }
    static bool OtherProcessHolds(QProcess &process, const QString &folder)
    {
        StartChild(process, "--hold-lock", folder);
        while (process.waitForReadyRead(30000))
            if (process.readAllStandardOutput().contains("locked"))
                return true;
        return false;
    }
    static void SetModified(const QString &path, const QDateTime &time)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

private slots:
    void init()
    {
        QVERIFY(FDir.isValid());
        QFile::remove(FDir.filePath(TSingleInstance::LockFileName()));
    }

    void lockFileName()
    {
        QCOMPARE(TSingleInstance::LockFileName(), QStringLiteral("vorla-gioi-tieng-anh.lock"));
    }

    void safeFileName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("safe");
        QTest::newRow("marks dropped") << "Đà Nẵng, Huế" << "da-nang-hue";
        QTest::newRow("runs collapse, ends trimmed") << "  --a//b..C9--  " << "a-b-c9";
        QTest::newRow("nothing usable") << "«» / 漢字" << "";
        QTest::newRow("precomposed and decomposed alike") << QString::fromUtf8("e\u0301\u1EBF") << "ee";
    }
    void safeFileName()
    {
        QFETCH(QString, text);
        QFETCH(QString, safe);
        QCOMPARE(SafeFileName(text), safe);
    }

    void defaultFolder_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("runtime"); // "" names a missing folder, null unsets it
        QTest::addColumn<QString>("expected"); // "root", "runtime" or "cache"
        QTest::newRow("root wins over runtime") << true << "runtime" << "root";
        QTest::newRow("runtime folder") << false << "runtime" << "runtime";
        QTest::newRow("runtime folder missing") << false << "" << "cache";
        QTest::newRow("no runtime folder") << false << QString() << "cache";
    }
    void defaultFolder()
    {
        QFETCH(bool, root);
        QFETCH(QString, runtime);
        QFETCH(QString, expected);
        TEnvironmentGuard rootVariable("VORLA_ROOT");
        TEnvironmentGuard runtimeVariable("XDG_RUNTIME_DIR");
        TEnvironmentGuard cacheVariable("XDG_CACHE_HOME");
        const QString folders[] = {FDir.filePath(QStringLiteral("root")), FDir.filePath(QStringLiteral("runtime")),
                                   FDir.filePath(QStringLiteral("cache"))};
        for (const QString &folder : folders)
            QVERIFY(QDir().mkpath(folder));
        rootVariable.Set(root ? folders[0] + u'/' : QString());
        runtimeVariable.Set(runtime.isNull() ? QString() : runtime.isEmpty() ? FDir.filePath(QStringLiteral("missing")) : folders[1]);
        cacheVariable.Set(folders[2]);

        const QString folder = TSingleInstance::DefaultLockFolder();
        if (expected == u"root")
            QCOMPARE(folder, folders[0]);
        else if (expected == u"runtime")
            QCOMPARE(folder, folders[1]);
        else
            QVERIFY2(folder.startsWith(folders[2] + u'/'), qPrintable(folder));

        TSingleInstance instance;
        QVERIFY(instance.TryLock());
        QCOMPARE(instance.LockFilePath(), folder + u'/' + TSingleInstance::LockFileName());
        QVERIFY(QFile::exists(instance.LockFilePath()));
    }

    void firstTakesLockUntilDestroyed()
    {
        const QString path = FDir.filePath(TSingleInstance::LockFileName());
        {
            TSingleInstance first(FDir.path());
            QVERIFY(!first.IsLocked());
            QVERIFY(first.TryLock());
            QVERIFY(first.IsLocked());
            QVERIFY(first.TryLock()); // asking again keeps it
            QVERIFY(QFile::exists(path));

            TSingleInstance second(FDir.path());
            QVERIFY(!second.TryLock());
            QVERIFY(!second.IsLocked());
            QCOMPARE(OtherProcessTries(FDir.path()), 1);
        }
        QVERIFY(!QFile::exists(path));
        QCOMPARE(OtherProcessTries(FDir.path()), 0);
    }

    void makesMissingFolder()
    {
        const QString folder = FDir.filePath(QStringLiteral("a/b"));
        TSingleInstance instance(folder + u'/');
        QVERIFY(instance.TryLock());
        QCOMPARE(instance.LockFilePath(), folder + u'/' + TSingleInstance::LockFileName());
    }

    void cannotMakeFolder()
    {
        QFile blocker(FDir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("lock folder")));
        TSingleInstance instance(blocker.fileName() + QStringLiteral("/sub"));
        QVERIFY(!instance.TryLock());
        QVERIFY(!instance.IsLocked());
    }

    // Another live process keeps the lock however old its file looks; when
    // it ends normally its file is gone, when it is killed its file is left but
    // holds nothing.
    void otherProcessHolds_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("ends normally") << false;
        QTest::newRow("killed") << true;
    }
    void otherProcessHolds()
    {
        QFETCH(bool, killed);
        QProcess other;
        QVERIFY(OtherProcessHolds(other, FDir.path()));
        const QString path = FDir.filePath(TSingleInstance::LockFileName());
        SetModified(path, QDateTime::currentDateTime().addSecs(-3600));

        TSingleInstance instance(FDir.path());
        QVERIFY(!instance.TryLock());

        if (killed)
            other.kill();
        else
            other.closeWriteChannel();
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(QFile::exists(path), killed);
        if (killed) // fresh, so only the dead process makes it stale
            SetModified(path, QDateTime::currentDateTime());
        QVERIFY(instance.TryLock());
        QCOMPARE(OtherProcessTries(FDir.path()), 1);
    }

    // A lock file left behind (cut short by a crash, or naming a process long gone)
    // is held by nobody: it no longer keeps the program out, however new it is.
    void leftLockFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("ageSecs");
        QTest::newRow("cut short, an hour old") << QByteArray("\n") << 3600;
        QTest::newRow("cut short, just written") << QByteArray("\n") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("another id") << QByteArray("999999\nvorla\n") << 0;
    }
    void leftLockFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, ageSecs);
        const QString path = FDir.filePath(TSingleInstance::LockFileName());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        SetModified(path, QDateTime::currentDateTime().addSecs(-ageSecs));
        TSingleInstance instance(FDir.path());
        QVERIFY(instance.TryLock());
        QCOMPARE(OtherProcessTries(FDir.path()), 1);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && (std::strcmp(argv[1], "--try-lock") == 0 || std::strcmp(argv[1], "--hold-lock") == 0))
        return RunChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
