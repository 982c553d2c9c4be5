// The real program as processes: a second start leaves the first untouched,
// and the end of the desktop session closes the program in order.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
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

    QString SettingsFile() const
    {
        QDirIterator it(FRoot.path(), {QStringLiteral("Vorla.ini")}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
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
        // it is held still (it keeps its lock) while the second comes and goes,
        // so whatever changes then is the second's doing.
        QCOMPARE(::kill(pid_t(first.processId()), SIGSTOP), 0);
        QTRY_VERIFY_WITH_TIMEOUT(Stopped(first.processId()), kProgramWaitMs);
        const QMap<QString, QByteArray> before = Files(FRoot.path());

        QProcess second;
        Prepare(second);
        second.start(Program);
        const bool secondEnded = second.waitForFinished(kProgramWaitMs);
        const QMap<QString, QByteArray> after = Files(FRoot.path());
        QCOMPARE(::kill(pid_t(first.processId()), SIGCONT), 0);
        QVERIFY(secondEnded);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(after, before);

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
};

QTEST_GUILESS_MAIN(TestProgramProcess)
#include "tst_programprocess.moc"
