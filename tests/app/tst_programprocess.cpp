// The real program as processes: a second start on the same data leaves the
// first untouched, whatever its environment; nothing under the lock's name
// keeps the program out; and the end of the desktop session closes the
// program in order.

#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

const QString Program = QStringLiteral(VORLA_BUILD_DIR "/app/vorla");

// Every file under the folder with a hash of its bytes.
QMap<QString, QByteArray> Files(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(path, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

// The program runs under the sanitizers, and CI runs on a loaded machine: a
// start or an end may take many seconds. The waits end as soon as it is done.
constexpr int kProgramWaitMs = 120'000;

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether every thread of the process has stopped (state "T" in /proc): a stop
// signal reaches a thread running on another core a moment later.
bool Stopped(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (ids.isEmpty())
        return false;
    for (const QString &id : ids) {
        const QByteArray stat = Bytes(tasks.filePath(id + QStringLiteral("/stat")));
        const qsizetype nameEnd = stat.lastIndexOf(')'); // the name may hold anything
        if (nameEnd < 0 || stat.size() < nameEnd + 3 || stat.at(nameEnd + 2) != 'T')
            return false;
    }
    return true;
}

} // namespace

class TestProgramProcess : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FRoot;

    void Prepare(QProcess &process)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORLA_ROOT"), FRoot.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The leak checker runs as in any Debug run of the program: what system
        // libraries keep until exit is suppressed inside the program itself.
        env.remove(QStringLiteral("LSAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=1"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
    }

    QString SettingsFile() const { return SettingsFileUnder(FRoot.path()); }
    static QString SettingsFileUnder(const QString &root)
    {
        QDirIterator it(root, {QStringLiteral("Vorla.ini")}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

    // A root of its own whose daily exchange talks to a closed port on this machine.
    static void PrepareRoot(const QTemporaryDir &root)
    {
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("data/Vorla"))));
        QFile settings(root.filePath(QStringLiteral("data/Vorla/Vorla.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[Preferences]\r\nServerUrl=http://127.0.0.1:9\r\n");
    }

    // The program's environment on root, with changes (an empty value removes the variable).
    static void UseRoot(QProcess &program, const QString &root, const QProcessEnvironment &changes)
    {
        QProcessEnvironment env = program.processEnvironment();
        env.insert(QStringLiteral("VORLA_ROOT"), root);
        for (const QString &name : changes.keys()) {
            if (changes.value(name).isEmpty())
                env.remove(name);
            else
                env.insert(name, changes.value(name));
        }
        program.setProcessEnvironment(env);
    }

    // The program started on root, once it has written its day.
    void StartOn(QProcess &program, const QString &root, const QProcessEnvironment &changes = {})
    {
        Prepare(program);
        UseRoot(program, root, changes);
        program.start(Program);
        QVERIFY(program.waitForStarted(kProgramWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(!SettingsFileUnder(root).isEmpty()
                                     && Bytes(SettingsFileUnder(root)).contains("LastRunDate="),
                                 kProgramWaitMs);
    }

    // The program ends in order when the session ends.
    static void EndInOrder(QProcess &program)
    {
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(kProgramWaitMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // A second start while first runs (held still, so that whatever changes is
    // the second's doing): it leaves at once, with nothing under root changed.
    void SecondStartLeaves(QProcess &first, const QString &root, const QString &secondRoot,
                           const QProcessEnvironment &changes)
    {
        QCOMPARE(::kill(pid_t(first.processId()), SIGSTOP), 0);
        QTRY_VERIFY_WITH_TIMEOUT(Stopped(first.processId()), kProgramWaitMs);
        const QMap<QString, QByteArray> before = Files(root);

        QProcess second;
        Prepare(second);
        UseRoot(second, secondRoot, changes);
        second.start(Program);
        const bool secondEnded = second.waitForFinished(kProgramWaitMs);
        const QMap<QString, QByteArray> after = Files(root);
        QCOMPARE(::kill(pid_t(first.processId()), SIGCONT), 0);
        QVERIFY(secondEnded);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(after, before);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FRoot.isValid());
        QVERIFY2(QFile::exists(Program), qPrintable(Program));
        // The daily exchange (its hour may come while the test runs) talks to a
        // closed port on this machine, never to the maker's server.
        QVERIFY(QDir().mkpath(FRoot.filePath(QStringLiteral("data/Vorla"))));
        QFile settings(FRoot.filePath(QStringLiteral("data/Vorla/Vorla.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[Preferences]\r\nServerUrl=http://127.0.0.1:9\r\n");
    }

    void secondStartLeavesAndSessionEndClosesInOrder()
    {
        QProcess first;
        Prepare(first);
        first.start(Program);
        QVERIFY(first.waitForStarted(kProgramWaitMs));
        // Started: the lock is held, and the day is prepared and written.
        QTRY_VERIFY_WITH_TIMEOUT(!SettingsFile().isEmpty() && Bytes(SettingsFile()).contains("LastRunDate="), kProgramWaitMs);
        // The first goes on writing for a while as it starts and shows itself:
        // it is held still (it keeps its lock) while the second comes and goes.
        SecondStartLeaves(first, FRoot.path(), FRoot.path(), {});
        if (QTest::currentTestFailed())
            return;

        // Another process named like ours must outlive the shut-down.
        const QString namesake = FRoot.filePath(QStringLiteral("vorla"));
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), namesake));
        QVERIFY(QFile::setPermissions(namesake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcess other;
        other.start(namesake, {QStringLiteral("3600")}); // ended below
        QVERIFY(other.waitForStarted(kProgramWaitMs));

        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(kProgramWaitMs));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        const QString settings = SettingsFile();
        QCOMPARE(Bytes(settings + QStringLiteral(".bak")), Bytes(settings));
        QVERIFY(!Bytes(settings).isEmpty());

        QCOMPARE(other.state(), QProcess::Running);
        other.kill();
        other.waitForFinished();
    }

    // Two starts on one data folder leave one program, whatever the environment
    // of each (a desktop start has a runtime folder, one from su or cron may
    // not), and through another "App.ini" that names the same data folder.
    void secondStartOnTheSameData_data()
    {
        QTest::addColumn<bool>("firstRuntime");
        QTest::addColumn<bool>("secondRuntime");
        QTest::addColumn<bool>("otherAppIni");
        QTest::newRow("with a runtime folder, then without") << true << false << false;
        QTest::newRow("without, then with") << false << true << false;
        QTest::newRow("another App.ini, same data folder") << true << false << true;
    }
    void secondStartOnTheSameData()
    {
        QFETCH(bool, firstRuntime);
        QFETCH(bool, secondRuntime);
        QFETCH(bool, otherAppIni);
        QTemporaryDir root;
        PrepareRoot(root);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const auto environment = [&runtime](bool withRuntime) {
            QProcessEnvironment env;
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), withRuntime ? runtime.path() : QString());
            return env;
        };
        QTemporaryDir secondRoot;
        QVERIFY(secondRoot.isValid());
        if (otherAppIni) {
            QVERIFY(QDir().mkpath(secondRoot.filePath(QStringLiteral("data/Vorla"))));
            QFile appIni(secondRoot.filePath(QStringLiteral("data/Vorla/App.ini")));
            QVERIFY(appIni.open(QIODevice::WriteOnly));
            appIni.write("[App]\r\nDataDir=" + QFile::encodeName(root.filePath(QStringLiteral("data/Vorla"))) + "\r\n");
        }

        QProcess first;
        StartOn(first, root.path(), environment(firstRuntime));
        SecondStartLeaves(first, root.path(), otherAppIni ? secondRoot.path() : root.path(), environment(secondRuntime));
        EndInOrder(first);
    }

    // Something else under a lock file's name (a folder) never keeps the program
    // out; while the other place can hold a lock, a second start still leaves.
    void blockedLockDoesNotKeepOut_data()
    {
        QTest::addColumn<bool>("perUserBlocked");
        QTest::newRow("a folder in the data folder") << false;
        QTest::newRow("folders in both places") << true;
    }
    void blockedLockDoesNotKeepOut()
    {
        QFETCH(bool, perUserBlocked);
        QTemporaryDir root;
        PrepareRoot(root);
        const QString data = root.filePath(QStringLiteral("data/Vorla"));
        QVERIFY(QDir().mkpath(data + u'/' + TSingleInstance::LockFileName()));
        if (perUserBlocked)
            QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("locks/")) + TSingleInstance::UserLockFileName(data)));

        QProcess first;
        StartOn(first, root.path());
        if (!perUserBlocked)
            SecondStartLeaves(first, root.path(), root.path(), {});
        QCOMPARE(first.state(), QProcess::Running);
        EndInOrder(first);
        QVERIFY(QFileInfo(data + u'/' + TSingleInstance::LockFileName()).isDir());
    }
};

QTEST_GUILESS_MAIN(TestProgramProcess)
#include "tst_programprocess.moc"
