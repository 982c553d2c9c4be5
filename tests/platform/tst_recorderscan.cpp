#include "platform/Processes.h"
#include "support/FakeSteadyClock.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// IsRecorderRunning keeps one /proc scan for RecorderScanLifeMs; the steady
// clock is a fake here, so time passes only when a test moves it.
class TestRecorderScan : public QObject
{
    Q_OBJECT

    static constexpr qint64 Start = 5'000'000;
    TFakeSteadyClock FClock;
    TScopedSteadyClock FUseClock{FClock};

    bool RecorderAt(qint64 ms)
    {
        FClock.Set(Start + ms);
        return IsRecorderRunning();
    }

private slots:
    void init()
    {
        FClock.Set(Start);
        ForgetRecorderScan();
    }

    // times: when each call is made; scans: scans made up to and with it.
    void scanReusedWithinItsLife_data()
    {
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<qint64>>("scans");
        QTest::newRow("same moment") << QList<qint64>{0, 0} << QList<qint64>{1, 1};
        QTest::newRow("last moment of its life") << QList<qint64>{0, RecorderScanLifeMs - 1} << QList<qint64>{1, 1};
        QTest::newRow("life over") << QList<qint64>{0, RecorderScanLifeMs} << QList<qint64>{1, 2};
        QTest::newRow("life counted from the scan, not the last call")
            << QList<qint64>{0, 600, 1100, 1999, 2100} << QList<qint64>{1, 1, 2, 2, 3};
        QTest::newRow("long pause") << QList<qint64>{0, 3'600'000, 3'600'500} << QList<qint64>{1, 2, 2};
        QTest::newRow("clock went back") << QList<qint64>{0, -1, -1} << QList<qint64>{1, 2, 2};
    }
    void scanReusedWithinItsLife()
    {
        QFETCH(QList<qint64>, times);
        QFETCH(QList<qint64>, scans);
        const qint64 before = RecorderScanCount();
        for (qsizetype i = 0; i < times.size(); ++i) {
            RecorderAt(times.at(i));
            QCOMPARE(RecorderScanCount() - before, scans.at(i));
        }
    }

    // A recorder that starts or ends is seen by the first scan after it, while
    // the plain process look-ups see it at once.
    void answerComesFromTheLastScan()
    {
        if (IsProcessRunning(QStringLiteral("Recorder.exe")))
            QSKIP("a program called recorder runs on this machine");
        QVERIFY(!RecorderAt(0));

        // A copy of sleep called "recorder".
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        QVERIFY(!sleep.isEmpty());
        QTemporaryDir dir;
        const QString recorder = dir.filePath(QStringLiteral("recorder"));
        QVERIFY(QFile::copy(sleep, recorder));
        QVERIFY(QFile::setPermissions(recorder, QFile::ReadOwner | QFile::ExeOwner));
        QProcess process;
        process.start(recorder, {QStringLiteral("3600")}); // killed below
        QVERIFY(process.waitForStarted(60000));
        QTRY_VERIFY_WITH_TIMEOUT(IsProcessRunning(QStringLiteral("Recorder.exe")), 60000);

        QVERIFY(!RecorderAt(500));
        QVERIFY(RecorderAt(1000));

        process.kill();
        QVERIFY(process.waitForFinished(60000));
        QTRY_VERIFY_WITH_TIMEOUT(!IsProcessRunning(QStringLiteral("Recorder.exe")), 60000);
        QVERIFY(RecorderAt(1999));
        QVERIFY(!RecorderAt(2000));
    }
};

QTEST_GUILESS_MAIN(TestRecorderScan)
#include "tst_recorderscan.moc"
