#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(TSingleInstance::TOutcome)

// The test program doubles as the "other process":
//   --lock-child try|hold USERFOLDER ACCOUNT FOLDER...
// locks the folders in turn as the program does ("-" for USERFOLDER: the
// per-user folder of the environment it was given). ACCOUNT "other" runs it as
// the account "nobody" when started by root; "self" as the same account.
// "try" exits 1 when another process holds a lock (the program would leave),
// else 0 (it would run). "hold" does the same but, when it would run, prints
// "locked" and keeps its locks until its standard input closes.
namespace {

constexpr uid_t OtherAccount = 65534; // nobody, nogroup

bool IsRoot()
{
    return ::geteuid() == 0;
}

int RunChild(int argc, char *argv[])
{
    const bool hold = std::strcmp(argv[2], "hold") == 0;
    const QString userFolder = QString::fromLocal8Bit(argv[3]);
    if (std::strcmp(argv[4], "other") == 0 && IsRoot()) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(OtherAccount) != 0 || ::setuid(OtherAccount) != 0)
            return 3;
        // The leak checker at exit inspects the process as before the change of account.
        ::prctl(PR_SET_DUMPABLE, 1);
    }
    QCoreApplication app(argc, argv);
    TSingleInstance instance(userFolder == u"-" ? TSingleInstance::UserLockFolder() : userFolder);
    for (int i = 5; i < argc; ++i)
        if (instance.LockFolder(QString::fromLocal8Bit(argv[i])) == TSingleInstance::TOutcome::HeldElsewhere)
            return 1;
    if (!hold)
        return 0;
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

// What lies under a lock file's name before the program comes.
enum class TBlock { None, Folder, DanglingLink, LinkToFile };

} // namespace
Q_DECLARE_METATYPE(TBlock)

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    QString FData; // the data folder of a test
    QString FUser; // the per-user lock folder of a test

    // Another process of this program, locking folders as the program does.
    static void StartChild(QProcess &process, const char *mode, const QString &userFolder, const QStringList &folders,
                           bool otherAccount = false)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      QStringList{QStringLiteral("--lock-child"), QString::fromLatin1(mode), userFolder,
                                  otherAccount ? QStringLiteral("other") : QStringLiteral("self")}
                          + folders);
    }
    static int OtherProcessTries(const QString &userFolder, const QStringList &folders, bool otherAccount = false)
    {
        QProcess process;
        StartChild(process, "try", userFolder, folders, otherAccount);
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }
    static bool OtherProcessHolds(QProcess &process, const QString &userFolder, const QStringList &folders,
                                  bool otherAccount = false)
    {
        StartChild(process, "hold", userFolder, folders, otherAccount);
        while (process.waitForReadyRead(30000))
            if (process.readAllStandardOutput().contains("locked"))
                return true;
        return false;
    }
    static void EndHolder(QProcess &process)
    {
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
    }
    static void SetModified(const QString &path, const QDateTime &time)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    QString InFolderLock() const { return FData + u'/' + TSingleInstance::LockFileName(); }
    QString UserLock() const { return FUser + u'/' + TSingleInstance::UserLockFileName(FData); }
    void Block(const QString &path, TBlock block)
    {
        switch (block) {
        case TBlock::None: break;
        case TBlock::Folder: QVERIFY(QDir().mkpath(path)); break;
        case TBlock::DanglingLink: QVERIFY(QFile::link(FDir.filePath(QStringLiteral("nowhere")), path)); break;
        case TBlock::LinkToFile: {
            QFile kept(FDir.filePath(QStringLiteral("kept.txt")));
            QVERIFY(kept.open(QIODevice::WriteOnly));
            kept.write("the user's");
            kept.close();
            QVERIFY(QFile::link(kept.fileName(), path));
            break;
        }
        }
    }
    static bool Blocked(const QString &path, TBlock block)
    {
        const QFileInfo info(path);
        switch (block) {
        case TBlock::None: return true;
        case TBlock::Folder: return info.isDir() && !info.isSymLink();
        case TBlock::DanglingLink: return info.isSymLink() && !info.exists();
        case TBlock::LinkToFile: {
            QFile kept(info.symLinkTarget());
            return info.isSymLink() && kept.open(QIODevice::ReadOnly) && kept.readAll() == "the user's";
        }
        }
        return false;
    }

private slots:
    void init()
    {
        QVERIFY(FDir.isValid());
        // A fresh data folder and per-user folder for every test.
        static int n = 0;
        ++n;
        FData = FDir.filePath(QStringLiteral("data%1/Vorla").arg(n));
        FUser = FDir.filePath(QStringLiteral("locks%1").arg(n));
        QVERIFY(QDir().mkpath(FData));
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

    // The per-user folder follows from the account alone: a start from the
    // desktop, a terminal, su or cron finds the same one.
    void userFolderIgnoresTheEnvironment_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::newRow("runtime folder") << "XDG_RUNTIME_DIR";
        QTest::newRow("cache folder") << "XDG_CACHE_HOME";
        QTest::newRow("home") << "HOME";
    }
    void userFolderIgnoresTheEnvironment()
    {
        QFETCH(QString, variable);
        TEnvironmentGuard root("VORLA_ROOT");
        TEnvironmentGuard changed(qPrintable(variable));
        root.Set(QString());
        changed.Set(QString());
        const QString unset = TSingleInstance::UserLockFolder();
        changed.Set(FDir.filePath(QStringLiteral("elsewhere")));
        QCOMPARE(TSingleInstance::UserLockFolder(), unset);
        QVERIFY2(unset.endsWith(QStringLiteral("/.cache/Vorla/locks")) && QDir::isAbsolutePath(unset), qPrintable(unset));

        root.Set(FDir.path() + u'/');
        QCOMPARE(TSingleInstance::UserLockFolder(), FDir.filePath(QStringLiteral("locks")));
    }

    // The per-user name comes from the folder itself, however it is written or
    // reached; another folder has another name.
    void userLockFileName()
    {
        const QString link = FDir.filePath(QStringLiteral("link-to-data"));
        QVERIFY(QFile::link(FData, link));
        const QString name = TSingleInstance::UserLockFileName(FData);
        QVERIFY(QRegularExpression(QStringLiteral("^vorla-[0-9a-f]{32}\\.lock$")).match(name).hasMatch());
        QCOMPARE(TSingleInstance::UserLockFileName(FData + QStringLiteral("//")), name);
        QCOMPARE(TSingleInstance::UserLockFileName(FData + QStringLiteral("/../Vorla/")), name);
        QCOMPARE(TSingleInstance::UserLockFileName(link), name);
        QVERIFY(TSingleInstance::UserLockFileName(FDir.filePath(QStringLiteral("data0/Vorla"))) != name);
    }

    void firstTakesLockUntilDestroyed()
    {
        {
            TSingleInstance first(FUser);
            QVERIFY(!first.IsLocked());
            QCOMPARE(first.LockFolder(FData), TSingleInstance::TOutcome::Taken);
            QVERIFY(first.IsLocked());
            QCOMPARE(first.LockFilePaths(), QStringList({InFolderLock(), UserLock()}));
            QCOMPARE(first.LockFolder(FData + u'/'), TSingleInstance::TOutcome::Taken); // asking again keeps it
            QCOMPARE(first.LockFilePaths().size(), 2);
            QVERIFY(QFile::exists(InFolderLock()));
            QVERIFY(QFile::exists(UserLock()));

            TSingleInstance second(FUser);
            QCOMPARE(second.LockFolder(FData), TSingleInstance::TOutcome::HeldElsewhere);
            QVERIFY(!second.IsLocked());
            QCOMPARE(OtherProcessTries(FUser, {FData}), 1);
        }
        QVERIFY(!QFile::exists(InFolderLock()));
        QVERIFY(!QFile::exists(UserLock()));
        QCOMPARE(OtherProcessTries(FUser, {FData}), 0);
    }

    // The folder of "App.ini" and the data folder: one held by another process
    // keeps the start out, whichever it is; one folder reached twice (the data
    // folder not moved, or a link) is locked once.
    void twoFolders()
    {
        const QString root = QFileInfo(FData).path();
        const QString moved = FDir.filePath(QStringLiteral("moved/Vorla"));
        const QString link = FDir.filePath(QStringLiteral("link-to-moved"));
        QVERIFY(QDir().mkpath(moved));
        QVERIFY(QFile::link(moved, link));

        TSingleInstance program(FUser);
        QCOMPARE(program.LockFolder(FData), TSingleInstance::TOutcome::Taken);
        QCOMPARE(program.LockFolder(FData), TSingleInstance::TOutcome::Taken);
        QCOMPARE(program.LockFolder(moved), TSingleInstance::TOutcome::Taken);
        QCOMPARE(program.LockFolder(link), TSingleInstance::TOutcome::Taken);
        QCOMPARE(program.LockFilePaths().size(), 4);

        QCOMPARE(OtherProcessTries(FUser, {root}), 0);          // other data
        QCOMPARE(OtherProcessTries(FUser, {root, FData}), 1);   // the same "App.ini"
        QCOMPARE(OtherProcessTries(FUser, {root, link}), 1);    // the same data folder, through a link
        const QString otherUser = FDir.filePath(QStringLiteral("other-locks"));
        QCOMPARE(OtherProcessTries(otherUser, {link}), 1);      // whatever its per-user folder
    }

    void missingFolders()
    {
        const QString user = FUser + QStringLiteral("/a/b");
        const QString data = FDir.filePath(QStringLiteral("not-yet/Vorla"));
        TSingleInstance instance(user + u'/');
        QCOMPARE(instance.LockFolder(data), TSingleInstance::TOutcome::Taken);
        QCOMPARE(instance.LockFilePaths(), QStringList{user + u'/' + TSingleInstance::UserLockFileName(data)});
        QVERIFY2(!QFileInfo::exists(data), "the data folder is not made");
        QCOMPARE(OtherProcessTries(user, {data}), 1);
    }

    // Neither place can hold a lock: the program starts all the same, and says so in the log.
    void noPlaceForALock()
    {
        QFile blocker(FDir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString user = blocker.fileName() + QStringLiteral("/sub");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No single-instance lock.*starts without it")));
        Block(InFolderLock(), TBlock::Folder);
        TSingleInstance instance(user);
        QCOMPARE(instance.LockFolder(FData), TSingleInstance::TOutcome::Unavailable);
        QVERIFY(!instance.IsLocked());
        QCOMPARE(OtherProcessTries(user, {FData}), 0);
    }

    // Something else under a lock's name never keeps the program out, and is
    // left as it is: the other place decides alone whether another program runs.
    void blockedPlace_data()
    {
        QTest::addColumn<TBlock>("inFolder");
        QTest::addColumn<TBlock>("perUser");
        QTest::addColumn<TSingleInstance::TOutcome>("outcome");
        const TSingleInstance::TOutcome taken = TSingleInstance::TOutcome::Taken;
        QTest::newRow("folder in the data folder") << TBlock::Folder << TBlock::None << taken;
        QTest::newRow("dangling link in the data folder") << TBlock::DanglingLink << TBlock::None << taken;
        QTest::newRow("link to a file in the data folder") << TBlock::LinkToFile << TBlock::None << taken;
        QTest::newRow("folder per user") << TBlock::None << TBlock::Folder << taken;
        QTest::newRow("dangling link per user") << TBlock::None << TBlock::DanglingLink << taken;
        QTest::newRow("both") << TBlock::Folder << TBlock::DanglingLink << TSingleInstance::TOutcome::Unavailable;
    }
    void blockedPlace()
    {
        QFETCH(TBlock, inFolder);
        QFETCH(TBlock, perUser);
        QFETCH(TSingleInstance::TOutcome, outcome);
        QVERIFY(QDir().mkpath(FUser));
        Block(InFolderLock(), inFolder);
        Block(UserLock(), perUser);
        if (outcome == TSingleInstance::TOutcome::Unavailable)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No single-instance lock")));
        {
            TSingleInstance first(FUser);
            QCOMPARE(first.LockFolder(FData), outcome);
            // A second start while the first runs: kept out wherever a lock could be taken.
            QCOMPARE(OtherProcessTries(FUser, {FData}), outcome == TSingleInstance::TOutcome::Taken ? 1 : 0);
        }
        QVERIFY(Blocked(InFolderLock(), inFolder));
        QVERIFY(Blocked(UserLock(), perUser));
        QCOMPARE(OtherProcessTries(FUser, {FData}), 0);
    }

    // Another account on the same data folder (a start with other rights, e.g.
    // through sudo): its program keeps this one out; what it left behind,
    // or a data folder this account may not write, does not.
    void otherAccount_data()
    {
        QTest::addColumn<QString>("left");    // what the other account left: "", "0600", "0644"
        QTest::addColumn<bool>("holding");    // its program runs (holds the lock)
        QTest::addColumn<bool>("writable");   // the data folder is writable for this account
        QTest::addColumn<int>("exitCode");    // 0: this start runs, 1: it leaves
        QTest::newRow("its program runs") << "" << true << true << 1;
        QTest::newRow("its program runs, folder not writable") << "" << true << false << 1;
        QTest::newRow("its file left, 0600") << "0600" << false << true << 0;
        QTest::newRow("its file left, 0644") << "0644" << false << true << 0;
        QTest::newRow("its file left, folder not writable") << "0600" << false << false << 0;
        QTest::newRow("folder not writable") << "" << false << false << 0;
    }
    void otherAccount()
    {
        QFETCH(QString, left);
        QFETCH(bool, holding);
        QFETCH(bool, writable);
        QFETCH(int, exitCode);
        if (!IsRoot())
            QSKIP("needs root to play two accounts");
        for (QDir above(QFileInfo(FDir.path()).path());; above.cdUp()) {
            struct stat folder {};
            if (::stat(QFile::encodeName(above.path()).constData(), &folder) != 0 || !(folder.st_mode & S_IXOTH))
                QSKIP("the temporary folder is out of reach of another account");
            if (above.isRoot())
                break;
        }
        // This process plays the other account (root); the child runs as "nobody",
        // with a per-user folder of its own.
        QVERIFY(QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                       | QFile::ExeOther));
        const QString childUser = FDir.filePath(QStringLiteral("nobody-locks-%1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(childUser));
        QVERIFY(::chown(QFile::encodeName(childUser).constData(), OtherAccount, OtherAccount) == 0);
        const QString parent = QFileInfo(FData).path();
        QVERIFY(::chmod(QFile::encodeName(parent).constData(), 0755) == 0);
        if (writable)
            QVERIFY(::chown(QFile::encodeName(FData).constData(), OtherAccount, OtherAccount) == 0);
        else
            QVERIFY(::chmod(QFile::encodeName(FData).constData(), 0755) == 0);
        if (!left.isEmpty()) {
            QFile file(InFolderLock());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("4242\n");
            file.close();
            QVERIFY(::chmod(QFile::encodeName(file.fileName()).constData(), left.toUInt(nullptr, 8)) == 0);
        }
        std::optional<TSingleInstance> other;
        if (holding) {
            other.emplace(FUser);
            QCOMPARE(other->LockFolder(FData), TSingleInstance::TOutcome::Taken);
        }
        QCOMPARE(OtherProcessTries(childUser, {FData}, true), exitCode);
        if (exitCode == 0) {
            // It runs: a second start of it is kept out.
            QProcess running;
            QVERIFY(OtherProcessHolds(running, childUser, {FData}, true));
            QCOMPARE(OtherProcessTries(childUser, {FData}, true), 1);
            EndHolder(running);
        }
    }

    // Another live process keeps the lock however old its file looks; when
    // it ends normally its files are gone, when it is killed they are left but
    // hold nothing.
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
        QVERIFY(OtherProcessHolds(other, FUser, {FData}));
        SetModified(InFolderLock(), QDateTime::currentDateTime().addSecs(-3600));

        TSingleInstance instance(FUser);
        QCOMPARE(instance.LockFolder(FData), TSingleInstance::TOutcome::HeldElsewhere);

        if (killed)
            other.kill();
        else
            other.closeWriteChannel();
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(QFile::exists(InFolderLock()), killed);
        QCOMPARE(QFile::exists(UserLock()), killed);
        if (killed) // fresh, so only the dead process makes it stale
            SetModified(InFolderLock(), QDateTime::currentDateTime());
        QCOMPARE(instance.LockFolder(FData), TSingleInstance::TOutcome::Taken);
        QCOMPARE(OtherProcessTries(FUser, {FData}), 1);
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
        QVERIFY(QDir().mkpath(FUser));
        for (const QString &path : {InFolderLock(), UserLock()}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            SetModified(path, QDateTime::currentDateTime().addSecs(-ageSecs));
        }
        TSingleInstance instance(FUser);
        QCOMPARE(instance.LockFolder(FData), TSingleInstance::TOutcome::Taken);
        QCOMPARE(instance.LockFilePaths().size(), 2);
        QCOMPARE(OtherProcessTries(FUser, {FData}), 1);
        // The file names its holder and its folder now.
        QFile file(InFolderLock());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray::number(QCoreApplication::applicationPid()) + '\n' + QFile::encodeName(FData) + '\n');
    }
};

int main(int argc, char *argv[])
{
    if (argc >= 6 && std::strcmp(argv[1], "--lock-child") == 0)
        return RunChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
