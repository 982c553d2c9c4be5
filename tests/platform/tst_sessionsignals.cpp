#include "platform/SessionSignals.h"

#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

volatile std::sig_atomic_t CaughtByTest = 0;

extern "C" void TestHandler(int number)
{
    CaughtByTest = number;
}

// Installs TestHandler for one signal while it lives, then puts back what was there.
class TTestHandler
{
public:
    explicit TTestHandler(int number) : FNumber(number)
    {
        struct sigaction action{};
        action.sa_handler = TestHandler;
        sigemptyset(&action.sa_mask);
        ::sigaction(FNumber, &action, &FPrevious);
        CaughtByTest = 0;
    }
    ~TTestHandler() { ::sigaction(FNumber, &FPrevious, nullptr); }
    TTestHandler(const TTestHandler &) = delete;
    TTestHandler &operator=(const TTestHandler &) = delete;

private:
    int FNumber;
    struct sigaction FPrevious{};
};

qsizetype OpenFdCount()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}

} // namespace

class TestSessionSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalArrivesOnEventLoop_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void signalArrivesOnEventLoop()
    {
        QFETCH(int, number);
        TSessionSignals session;
        QVERIFY(session.IsActive());
        QSignalSpy spy(&session, &TSessionSignals::SessionEnding);
        QCOMPARE(std::raise(number), 0);
        QCOMPARE(spy.count(), 0); // nothing from inside the handler
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), number);
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 1);
    }

    void severalSignalsKeepTheirOrder()
    {
        TSessionSignals session;
        QSignalSpy spy(&session, &TSessionSignals::SessionEnding);
        std::raise(SIGHUP);
        std::raise(SIGTERM);
        std::raise(SIGHUP);
        QTRY_COMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).at(0).toInt(), int(SIGHUP));
        QCOMPARE(spy.at(1).at(0).toInt(), int(SIGTERM));
        QCOMPARE(spy.at(2).at(0).toInt(), int(SIGHUP));
    }

    // While an instance lives the handler in place before does not run; once
    // it is gone that handler is back and no descriptor is left open.
    void previousHandlerRestored_data() { signalArrivesOnEventLoop_data(); }
    void previousHandlerRestored()
    {
        QFETCH(int, number);
        TTestHandler before(number);
        const qsizetype fds = OpenFdCount();
        {
            TSessionSignals session;
            QSignalSpy spy(&session, &TSessionSignals::SessionEnding);
            std::raise(number);
            QTRY_COMPARE(spy.count(), 1);
            QCOMPARE(int(CaughtByTest), 0);
        }
        QCOMPARE(OpenFdCount(), fds);
        std::raise(number);
        QCOMPARE(int(CaughtByTest), number);
    }

    void secondInstanceStaysInactive()
    {
        TSessionSignals first;
        QSignalSpy firstSpy(&first, &TSessionSignals::SessionEnding);
        {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("already handled")));
            TSessionSignals second;
            QVERIFY(!second.IsActive());
            QSignalSpy secondSpy(&second, &TSessionSignals::SessionEnding);
            std::raise(SIGTERM);
            QTRY_COMPARE(firstSpy.count(), 1);
            QCOMPARE(secondSpy.count(), 0);
        }
        // The inactive one took nothing down with it.
        std::raise(SIGTERM);
        QTRY_COMPARE(firstSpy.count(), 2);
    }

    void nextInstanceAfterTheFirstIsGone()
    {
        {
            TSessionSignals first;
            QVERIFY(first.IsActive());
        }
        TSessionSignals next;
        QVERIFY(next.IsActive());
        QSignalSpy spy(&next, &TSessionSignals::SessionEnding);
        std::raise(SIGINT);
        QTRY_COMPARE(spy.count(), 1);
    }

    void listenerMayEndTheInstance()
    {
        auto session = std::make_unique<TSessionSignals>();
        const QPointer<TSessionSignals> watch(session.get());
        int calls = 0;
        connect(session.get(), &TSessionSignals::SessionEnding, session.get(), [&calls, &session] {
            ++calls;
            session.reset();
        });
        std::raise(SIGTERM);
        std::raise(SIGHUP);
        QTRY_VERIFY(watch.isNull());
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
    }
};

QTEST_GUILESS_MAIN(TestSessionSignals)
#include "tst_sessionsignals.moc"
